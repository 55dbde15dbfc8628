// One post office pass over exports an administrator would not want to see:
// entries missing lines, names longer than the fields, binary junk. Nothing
// crashes or loops, long names are cut the same way every time (so a second
// scan changes nothing), and which entries count as users follows the
// Locn:/Addr: rules. Also the seen marks: a verified record with a cleared
// mark gets its mark back, a record no index entry names is freed. And the
// files a stopped run left half written are put in order before the pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "common/settings_file.h"
#include "gateway/control/activity_log.h"
#include "gateway/dirsync/user_scan.h"
#include "gateway/store/host_user_store.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/keyed_store.h"
#include "gateway/store/store_check.h"
#include "gateway/store/table_check.h"
#include "platform/drives.h"
#include "tests/dirsync/dirsync_test_files.h"

namespace zv::gateway::dirsync {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class UserScanPass : public ::testing::Test {
  protected:
    void SetUp() override {
        site_ = testing::freshTestDirectory("zv_user_scan_");
        fs::create_directories(site_ / "PUBLIC");
        context_.gatewayDirectory = site_.string() + "/";
        common::setSettingsDirectory(context_.publicDirectory());
        control::setLogGatewayDirectory(context_.gatewayDirectory);
        ASSERT_TRUE(platform::changeDirectory(context_.publicDirectory()));
        write("ZVCCMAIL.MAP", "SALESPO\xFFHOSTA\xFFSALES\r\n");
    }
    void TearDown() override {
        control::closeLog();
        fs::remove_all(site_);
    }
    void write(const std::string& name, const std::string& bytes) {
        testing::writeFile(site_ / "PUBLIC" / name, bytes);
    }
    std::string read(const std::string& name) { return testing::readFile(site_ / "PUBLIC" / name); }
    void scan() { scanPostOffice(context_, "SALESPO", "HOSTA", "SALES"); }
    // The store's users as (full name, short name), in key order.
    std::vector<std::pair<std::string, std::string>> storeUsers() {
        std::vector<std::pair<std::string, std::string>> users;
        store::KeyedStore hostStore;
        EXPECT_TRUE(hostStore.open(context_.publicDirectory() + "HOSTA", true));
        std::string record;
        for (std::uint32_t i = 0; hostStore.readAt(i, record); ++i) {
            const store::HostUserRecord user = store::decodeHostUserRecord(record);
            users.emplace_back(user.fullName, user.shortName);
        }
        return users;
    }
    fs::path site_;
    control::RunContext context_;
};

TEST_F(UserScanPass, WhichEntriesAreUsers) {
    write("ZVCCMAIL.EXP",
          "Locn: L\r\nAddr: SALESPO\r\n"  // before any name: ignored
          "Name: Jones, Bob\r\nLocn: L\r\nAddr: SALESPO\r\nCmts: x\r\n"
          "NAME:   Lee, Ann\nlocn: R\naddr: salespo more words\n"  // case, spaces, LF ends
          "Name: Park, Al\r\nLocn: P\r\nAddr: SALESPO\r\n"         // not a user location
          "Name: King, Cy\r\nLocn: l\r\nAddr: SALESPO\r\n"         // small l is not L
          "Name: Moss, Di\r\nAddr: SALESPO\r\n"                    // no location
          "Name: Nash, Ed\r\nLocn: L\r\n"                          // no address
          "Name: Ott, Fay\r\nLocn: L\r\nAddr: SALESPO2\r\n"        // another post office
          "Name:\r\nLocn: L\r\nAddr: SALESPO\r\n"                  // no name
          "Name: Quinn, Gus\r\nLocn: L\r\nAddr:\tSALESPO\r\n"      // tab is not skipped
          "Name: Ray, Hu\r\nLocn: L\r\nAddr: SALESPO"s +
              std::string("\0junk\r\n", 7));  // a value ends at a zero byte
    scan();
    EXPECT_EQ(storeUsers(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Jones, Bob", "BJones"}, {"Lee, Ann", "ALee"}, {"Ray, Hu", "HRay"}}));
}

TEST_F(UserScanPass, LongNamesAndJunkAreCutTheSameWayEveryScan) {
    const std::string longName = "Long, " + std::string(294, 'n');  // 300 characters
    const std::string longer = "Wide, " + std::string(114, 'w');    // 120: store yes, table cut
    std::mt19937 random(3);
    std::string junk;
    for (int i = 0; i < 20000; ++i) {
        junk += static_cast<char>(random() % 256);
    }
    write("ZVCCMAIL.EXP", "Name: " + longName + "\r\nLocn: L\r\nAddr: SALESPO\r\n" + junk +
                              "\r\nName: " + longer + "\r\nLocn: L\r\nAddr: SALESPO\r\n" +
                              "Name: Jones, Bob\r\nLocn: L\r\nAddr: SALESPO\r\n");
    scan();
    const auto users = storeUsers();
    ASSERT_GE(users.size(), 3u);
    // A line is read in pieces of 149 bytes: "Name: " leaves 143 characters of
    // the name, and the store key keeps 126 of them.
    bool sawLong = false;
    bool sawWide = false;
    for (const auto& [fullName, shortName] : users) {
        EXPECT_LE(fullName.size(), 126u);
        EXPECT_LE(shortName.size(), 8u);
        sawLong = sawLong || fullName == longName.substr(0, 126);
        sawWide = sawWide || fullName == longer;
    }
    EXPECT_TRUE(sawLong);
    EXPECT_TRUE(sawWide);
    const std::string table = read("HOSTA.TAB");
    ASSERT_EQ(table.size() % 128, 0u);
    EXPECT_NE(table.find(longer.substr(0, 117) + '\0'), std::string::npos);

    // The same export again: every user verified, nothing changes.
    const auto stampBefore = fs::last_write_time(site_ / "PUBLIC" / "HOSTA.TAB");
    const std::string storeBefore = read("HOSTA.ZVD") + read("HOSTA.ZVI");
    fs::remove(site_ / "PUBLIC" / "ZVCCMAIL.LOG");
    control::closeLog();
    scan();
    EXPECT_EQ(read("HOSTA.TAB"), table);
    EXPECT_EQ(fs::last_write_time(site_ / "PUBLIC" / "HOSTA.TAB"), stampBefore);
    EXPECT_EQ(read("HOSTA.ZVD") + read("HOSTA.ZVI"), storeBefore);
    const std::string log = read("ZVCCMAIL.LOG");
    EXPECT_EQ(log.find("Adding"), std::string::npos) << log;
    EXPECT_EQ(log.find("Deleting"), std::string::npos) << log;
}

TEST_F(UserScanPass, SeenMarksEndAsTheMarkByMarkPassLeavesThem) {
    store::KeyedStore hostStore;
    ASSERT_TRUE(hostStore.create(context_.publicDirectory() + "HOSTA", 138));
    std::string jones = store::encodeHostUserRecord({"Jones, Bob", "BJones", false, false});
    ASSERT_TRUE(hostStore.put(jones));  // mark cleared, as after an interrupted pass
    hostStore.close();
    // A live record with its mark set that no index entry names (record 1).
    std::string orphan = store::encodeHostUserRecord({"Orphan, Olga", "OOrphan", true, true});
    std::ofstream(site_ / "PUBLIC" / "HOSTA.ZVD", std::ios::binary | std::ios::app) << orphan;
    write("ZVCCMAIL.EXP", "Name: Jones, Bob\r\nLocn: L\r\nAddr: SALESPO\r\n");
    scan();
    const std::string data = read("HOSTA.ZVD");
    ASSERT_EQ(data.size(), 2u * 138);
    EXPECT_EQ(data[136], 1);        // verified: marked again
    EXPECT_EQ(data[138 + 137], 0);  // unindexed: freed before the pass
    EXPECT_EQ(store::checkKeyedStore(context_.publicDirectory() + "HOSTA").faults,
              std::vector<std::string>{});
    EXPECT_NE(read("ZVCCMAIL.LOG").find("MHS:  Verifying user Jones, Bob (BJones)\n"),
              std::string::npos);
}

TEST_F(UserScanPass, FilesAStoppedRunLeftHalfWrittenAreRepairedBeforeThePass) {
    const std::string users =
        "Name: Jones, Bob\r\nLocn: L\r\nAddr: SALESPO\r\n"
        "Name: Lee, Ann\r\nLocn: L\r\nAddr: SALESPO\r\n";
    write("ZVCCMAIL.EXP", users);
    scan();
    // The removal of Lee, Ann stopped after freeing her record (still
    // indexed), a table without its header entry and the work files of a
    // table and an index.
    std::string data = read("HOSTA.ZVD");
    data[138 + 137] = 0;
    write("HOSTA.ZVD", data);
    write("HOSTA.TAB", read("HOSTA.TAB").substr(128));
    write("HOSTA.TB$", "partial");
    write("HOSTA.ZI$", "partial");
    fs::remove(site_ / "PUBLIC" / "ZVCCMAIL.LOG");
    control::closeLog();
    write("ZVCCMAIL.EXP",
          "Name: Jones, Bob\r\nLocn: L\r\nAddr: SALESPO\r\nName: Ray, Hu\r\nLocn: L\r\nAddr: "
          "SALESPO\r\n");
    scan();
    const std::string pub = context_.publicDirectory();
    EXPECT_EQ(store::checkKeyedStore(pub + "HOSTA").faults, std::vector<std::string>{});
    EXPECT_EQ(store::checkHostUserTable(pub + "HOSTA.TAB").faults, std::vector<std::string>{});
    EXPECT_EQ(storeUsers(), (std::vector<std::pair<std::string, std::string>>{
                                {"Jones, Bob", "BJones"}, {"Ray, Hu", "HRay"}}));
    const std::string table = read("HOSTA.TAB");
    ASSERT_EQ(table.size(), 3u * 128);
    EXPECT_EQ(store::decodeTableHeader(table.substr(0, 128)).postOffice, "SALESPO");
    EXPECT_FALSE(fs::exists(site_ / "PUBLIC" / "HOSTA.TB$"));
    EXPECT_FALSE(fs::exists(site_ / "PUBLIC" / "HOSTA.ZI$"));
    const std::string log = read("ZVCCMAIL.LOG");
    EXPECT_NE(log.find("User store HOSTA was left unfinished ("), std::string::npos) << log;
    EXPECT_NE(log.find("User table HOSTA.TAB has no header entry: one is put in front\n"),
              std::string::npos)
        << log;
}

TEST_F(UserScanPass, UnusableRowsAreSkipped) {
    write("ZVCCMAIL.EXP", "Name: Jones, Bob\r\nLocn: L\r\nAddr: SALESPO\r\n");
    scanPostOffice(context_, "SALESPO", "..\\EVIL", "SALES");
    EXPECT_FALSE(fs::exists(site_ / "EVIL.TAB"));
    EXPECT_NE(read("ZVCCMAIL.LOG").find("is not a plain file name"), std::string::npos);

    // A store of another record length (an SMF-71 store under a host's name).
    store::KeyedStore other;
    ASSERT_TRUE(other.create(context_.publicDirectory() + "HOSTA", 288));
    other.close();
    scan();
    EXPECT_EQ(read("HOSTA.ZVD"), "");
    EXPECT_FALSE(fs::exists(site_ / "PUBLIC" / "HOSTA.TAB"));
    EXPECT_NE(read("ZVCCMAIL.LOG").find("User store HOSTA holds records of 288 bytes, not 138"),
              std::string::npos);
}

}  // namespace
}  // namespace zv::gateway::dirsync
