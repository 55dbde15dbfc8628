// Host registration in NETDIR.TAB and NETMGR.QUE, byte by byte: the records
// written, the sorted insertion (coarse and linear scan, shifting), the
// in-place overwrite, the slot choice in NETMGR.QUE and the lock files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mhs/host_registration.h"
#include "tests/common/temp_drive.h"

namespace zv::mhs {
namespace {

// Builds NETDIR.TAB and NETMGR.QUE images in memory, puts them on a temporary drive, registers a
// host and compares the whole files afterwards. NETDIR.TAB is a 128-byte header with sorted
// 128-byte entries behind it; NETMGR.QUE is a 128-byte header with 384-byte slots. The small
// builders below make both the starting tables and the expected ones, so a single byte moved or
// changed by mistake fails the comparison. Some tests call the table functions directly to reach
// cases that a registration passes over.
const std::string kRoot = "F:\\MHS\\";

// Gives 16 bits with the low byte first, as the tables store them: 60000 is 0xEA60 and becomes 60
// EA. Values must stay below 65536.
std::string word(unsigned value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string header(char version) {
    std::string record(128, '\0');
    record[117] = version;
    return record;
}

// An entry of another program: type, name and a byte of its own at 40.
std::string entry(int type, const std::string& name, char mark = 'x') {
    // The mark at 40 is zero in an entry made by netdirHostEntry, so an entry of the same type and
    // name still differs from the one a registration would write.
    std::string record(128, '\0');
    record[0] = static_cast<char>(type);
    // Replacing as many bytes as are inserted keeps the record at 128, and the zeros behind the
    // name end it.
    record.replace(1, name.size(), name);
    record[40] = mark;
    return record;
}

// The count is given apart from the slots, so a test can make the header disagree with the file's
// real length.
std::string netmgr(unsigned count, const std::vector<std::string>& slots) {
    std::string table(128, '\0');
    table.replace(10, 2, word(count));
    for (const std::string& slot : slots) {
        table += slot;
    }
    return table;
}

// The byte at 100 shows whether a slot was left alone. The number at offset 9 stays zero.
std::string namedSlot(const std::string& name) {
    std::string slot(384, '\0');
    slot.replace(0, name.size(), name);
    slot[100] = 'q';
    return slot;
}

class HostRegistration : public ::testing::Test {
  protected:
    // The lock files are created in ZVCFG, so the directory must exist; the file written here
    // brings it into being.
    void SetUp() override { drive_.write("MHS/ZVCFG/.keep", ""); }
    std::string netdir() const { return drive_.read("MHS/PUBLIC/NETDIR.TAB"); }
    std::string netmgrTable() const { return drive_.read("MHS/PUBLIC/NETMGR.QUE"); }
    // The name is taken by value because registerHost changes it to upper case in place, which a
    // literal passed by a test could not take.
    std::string registerAndCapture(std::string name) {
        ::testing::internal::CaptureStdout();
        registerHost(kRoot, name, "Pellamcc:Mail");
        return ::testing::internal::GetCapturedStdout();
    }
    testing::TempDrive drive_;
};

TEST_F(HostRegistration, RecordsHaveTheirExactBytes) {
    std::string expectedEntry(128, '\0');
    expectedEntry.replace(0, 7, std::string("\x04NEWGW", 6) + '\0');
    expectedEntry.replace(12, 13, "Pellamcc:Mail");
    EXPECT_EQ(netdirHostEntry("newgw", "Pellamcc:Mail"), expectedEntry);
    // The name is cut to eight characters: type byte, TOOLONGN and the closing zero make the ten
    // bytes compared.
    EXPECT_EQ(netdirHostEntry("TOOLONGNAME", "d").substr(0, 10), std::string("\x04TOOLONGN\0", 10));

    std::string expectedSlot(384, '\0');
    expectedSlot.replace(0, 5, "NEWGW");
    // The slot carries its own number, here 7, as a word at offset 9.
    expectedSlot.replace(9, 2, word(7));
    expectedSlot[13] = 4;
    expectedSlot[14] = 1;
    expectedSlot[15] = 1;
    expectedSlot[18] = 'F';
    expectedSlot.replace(113, 2, word(15));
    expectedSlot.replace(330, 2, word(1));
    expectedSlot.replace(382, 2, "\xB1\xB0");
    EXPECT_EQ(netmgrGatewaySlot("newgw", 7), expectedSlot);
}

TEST_F(HostRegistration, NewHostIsAddedToBothTablesInUpperCase) {
    // NEWGW belongs between these two: it follows ALPHA within type 4, and type 6 sorts behind it
    // whatever the name.
    drive_.write("MHS/PUBLIC/NETDIR.TAB", header('F') + entry(4, "ALPHA") + entry(6, "ZULU"));
    drive_.write("MHS/PUBLIC/NETMGR.QUE", netmgr(1, {namedSlot("ALPHA")}));
    std::string name = "newgw";
    ::testing::internal::CaptureStdout();
    // Called directly rather than through registerAndCapture, which would hide the change made to
    // the name.
    registerHost(kRoot, name, "Pellamcc:Mail");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Adding host NEWGW to NETDIR.TAB.\nAdding host NEWGW to NETMGR.QUE.\n");
    EXPECT_EQ(name, "NEWGW");
    EXPECT_EQ(netdir(), header('F') + entry(4, "ALPHA") +
                            netdirHostEntry("NEWGW", "Pellamcc:Mail") + entry(6, "ZULU"));
    EXPECT_EQ(netmgrTable(), netmgr(2, {namedSlot("ALPHA"), netmgrGatewaySlot("NEWGW", 2)}));
    EXPECT_FALSE(drive_.exists("MHS/ZVCFG/$NETDIR$.LCK"));
    EXPECT_FALSE(drive_.exists("MHS/ZVCFG/$NETMGR$.LCK"));
}

// Presence is decided by type and name without regard to case. The NETDIR entry here has other
// bytes than a fresh one would, yet it stays, because a known host is not written again.
TEST_F(HostRegistration, HostKnownToBothTablesChangesNothing) {
    std::string table = header('B') + entry(2, "ZZZ") + entry(4, "NEWGW") + entry(4, "OTHER");
    std::string queue = netmgr(2, {namedSlot("A"), namedSlot("newgw")});
    drive_.write("MHS/PUBLIC/NETDIR.TAB", table);
    drive_.write("MHS/PUBLIC/NETMGR.QUE", queue);
    EXPECT_EQ(registerAndCapture("NewGw"), "");
    EXPECT_EQ(netdir(), table);
    EXPECT_EQ(netmgrTable(), queue);
}

TEST_F(HostRegistration, PlaceInNetdirFollowsTypeThenName) {
    struct Case {
        std::vector<std::string> before;  // entries after the header
        std::size_t position;             // record index of the new entry
    };
    // Type is compared first, as a signed byte: -1 is stored as FF and must sort before 4, not
    // behind it as 255 would. Names are compared without case: by plain byte values "mmm" would
    // follow NEWGW and the new entry would land at 1 instead of 2.
    const std::vector<Case> cases = {
        {{}, 1},                                                  // header only: appended
        {{entry(4, "AAA"), entry(4, "BBB")}, 3},                  // after every entry
        {{entry(4, "OAK"), entry(4, "PINE")}, 1},                 // before the first: all shift
        {{entry(-1, "ZZZ"), entry(3, "ZZZ"), entry(5, "A")}, 3},  // signed type order
        {{entry(4, "mmm"), entry(4, "NEWGX")}, 2},                // names without case
    };
    for (const Case& c : cases) {
        std::string table = header('F');
        for (const std::string& e : c.before) {
            table += e;
        }
        drive_.write("MHS/PUBLIC/NETDIR.TAB", table);
        drive_.write("MHS/PUBLIC/NETMGR.QUE", netmgr(0, {}));
        registerAndCapture("NEWGW");
        std::string expected = table;
        // Record 0 is the header, so position 1 is byte 128, right behind it.
        expected.insert(c.position * 128, netdirHostEntry("NEWGW", "Pellamcc:Mail"));
        EXPECT_EQ(netdir(), expected) << "case with " << c.before.size() << " entries";
        EXPECT_TRUE(findNetdirEntry(kRoot, 4, "newgw"));
    }
}

TEST_F(HostRegistration, LongTableStaysSortedAndSearchable) {
    // 60 entries: the coarse scan probes every 21st record before the linear one.
    std::vector<std::string> names;
    std::string table = header('F');
    for (int i = 0; i < 60; ++i) {
        std::string name = "H" + std::to_string(100 + 2 * i);  // H100, H102, ...
        names.push_back(name);
        table += entry(4, name);
    }
    drive_.write("MHS/PUBLIC/NETDIR.TAB", table);
    drive_.write("MHS/PUBLIC/NETMGR.QUE", netmgr(0, {}));
    // These fall between two entries, before the first, behind the last and between two again,
    // each in a table one record longer than before. H145 goes between H144 and H146.
    for (const char* added : {"H145", "H099", "H999", "H141"}) {
        registerAndCapture(added);
        names.push_back(added);
    }
    // All names are upper case and equally long, so plain string order matches the table's order.
    std::sort(names.begin(), names.end());
    std::string after = netdir();
    // The header, 60 old entries and 4 new ones make 65 records. A shorter file must stop the test
    // here, since substr throws when it starts behind the end.
    ASSERT_EQ(after.size(), 65u * 128u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string record = after.substr((i + 1) * 128, 128);
        EXPECT_EQ(record.substr(1, names[i].size()), names[i]) << "record " << i + 1;
        EXPECT_TRUE(findNetdirEntry(kRoot, 4, names[i])) << names[i];
    }
    // H101 would lie between H100 and H102, and H100 exists only with type 4, so a near place or a
    // matching name alone is not a hit.
    EXPECT_FALSE(findNetdirEntry(kRoot, 4, "H101"));
    EXPECT_FALSE(findNetdirEntry(kRoot, 5, "H100"));
}

TEST_F(HostRegistration, SameEntryWithOtherBytesIsOverwrittenInPlace) {
    std::string stale = entry(4, "NEWGW", 'z');
    drive_.write("MHS/PUBLIC/NETDIR.TAB", header('F') + entry(4, "A") + stale + entry(4, "Z"));
    // Called directly because registerHost leaves a known host alone. The entry keeps its place
    // and the table its length.
    EXPECT_TRUE(addNetdirEntry(kRoot, netdirHostEntry("NEWGW", "Pellamcc:Mail")));
    EXPECT_EQ(netdir(), header('F') + entry(4, "A") + netdirHostEntry("NEWGW", "Pellamcc:Mail") +
                            entry(4, "Z"));
}

TEST_F(HostRegistration, NetmgrSlotChoice) {
    struct Case {
        std::string before;
        std::string after;
    };
    // Slot n starts at 128 + (n - 1) * 384, so slot 3 starts at byte 896, which is also the end of
    // a file with two slots.
    const std::string empty(384, '\0');
    const std::vector<Case> cases = {
        // Slot 3 free: it takes the gateway, with 3 at offset 9.
        {netmgr(4, {namedSlot("A"), namedSlot("B"), empty, namedSlot("D")}),
         netmgr(4,
                {namedSlot("A"), namedSlot("B"), netmgrGatewaySlot("NEWGW", 3), namedSlot("D")})},
        // Slot 1 is never reused, even when empty; no other free: appended.
        {netmgr(2, {empty, namedSlot("B")}),
         netmgr(3, {empty, namedSlot("B"), netmgrGatewaySlot("NEWGW", 3)})},
        // Slots behind the header's count are not looked at.
        {netmgr(1, {namedSlot("A"), namedSlot("NEWGW")}),
         netmgr(2, {namedSlot("A"), netmgrGatewaySlot("NEWGW", 2)})},
        // A count beyond the file's slots: the first slot it does not hold is
        // free, right behind the last one; the count stays.
        {netmgr(60000, {namedSlot("A"), namedSlot("B")}),
         netmgr(60000, {namedSlot("A"), namedSlot("B"), netmgrGatewaySlot("NEWGW", 3)})},
    };
    for (const Case& c : cases) {
        // The host is already in NETDIR.TAB, so only the NETMGR.QUE message may appear.
        drive_.write("MHS/PUBLIC/NETDIR.TAB", header('F') + entry(4, "NEWGW"));
        drive_.write("MHS/PUBLIC/NETMGR.QUE", c.before);
        EXPECT_EQ(registerAndCapture("NEWGW"), "Adding host NEWGW to NETMGR.QUE.\n");
        EXPECT_EQ(netmgrTable(), c.after);
    }
}

TEST_F(HostRegistration, SlotWithANumberIsRewrittenWhereItIs) {
    std::string stale = namedSlot("NEWGW");
    stale.replace(9, 2, word(2));  // the number the slot was written with
    std::string queue = netmgr(3, {namedSlot("A"), stale, std::string(384, '\0')});
    drive_.write("MHS/PUBLIC/NETMGR.QUE", queue);
    // The slot is passed with number 0 but reaches the file with 2, its place in the table. The
    // match by name wins over the free slot 3, and the count stays 3.
    EXPECT_TRUE(writeNetmgrSlot(kRoot, netmgrGatewaySlot("NEWGW", 0)));
    EXPECT_EQ(netmgrTable(),
              netmgr(3, {namedSlot("A"), netmgrGatewaySlot("NEWGW", 2), std::string(384, '\0')}));
}

TEST_F(HostRegistration, MissingTablesAndLockDirectoryAreNoObstacle) {
    // No tables: lookups answer absent, the updates are skipped.
    EXPECT_EQ(registerAndCapture("NEWGW"),
              "Adding host NEWGW to NETDIR.TAB.\nAdding host NEWGW to NETMGR.QUE.\n");
    // The messages tell of the attempt, not of success: a missing table is not created.
    EXPECT_FALSE(drive_.exists("MHS/PUBLIC/NETDIR.TAB"));
    // Without ZVCFG the lock cannot be had: the update goes on without it.
    std::filesystem::remove_all(drive_.host("MHS/ZVCFG"));
    drive_.write("MHS/PUBLIC/NETDIR.TAB", header('F'));
    drive_.write("MHS/PUBLIC/NETMGR.QUE", netmgr(0, {}));
    registerAndCapture("NEWGW");
    EXPECT_EQ(netdir(), header('F') + netdirHostEntry("NEWGW", "Pellamcc:Mail"));
    // With a count of 0 there is no slot to search, so the gateway becomes slot 1 and the count 1.
    EXPECT_EQ(netmgrTable(), netmgr(1, {netmgrGatewaySlot("NEWGW", 1)}));
    EXPECT_FALSE(drive_.exists("MHS/ZVCFG"));
}

TEST_F(HostRegistration, TableThatCannotBeWrittenIsReported) {
    const std::string table = header('F') + entry(4, "A");
    const std::string queue = netmgr(1, {namedSlot("A")});
    // Missing tables, then read-only ones: nothing written, and said so.
    EXPECT_FALSE(addNetdirEntry(kRoot, netdirHostEntry("NEWGW", "Pellamcc:Mail")));
    EXPECT_FALSE(writeNetmgrSlot(kRoot, netmgrGatewaySlot("NEWGW", 0)));
    drive_.write("MHS/PUBLIC/NETDIR.TAB", table);
    drive_.write("MHS/PUBLIC/NETMGR.QUE", queue);
    for (const char* file : {"MHS/PUBLIC/NETDIR.TAB", "MHS/PUBLIC/NETMGR.QUE"}) {
        // Only the write bits are taken away; the tables must stay readable for the lookups and
        // for the comparison at the end.
        std::filesystem::permissions(drive_.host(file),
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    EXPECT_FALSE(addNetdirEntry(kRoot, netdirHostEntry("NEWGW", "Pellamcc:Mail")));
    EXPECT_FALSE(writeNetmgrSlot(kRoot, netmgrGatewaySlot("NEWGW", 0)));
    // The registration still says what it tried and removes its lock files.
    EXPECT_EQ(registerAndCapture("NEWGW"),
              "Adding host NEWGW to NETDIR.TAB.\nAdding host NEWGW to NETMGR.QUE.\n");
    EXPECT_EQ(netdir(), table);
    EXPECT_EQ(netmgrTable(), queue);
    // The locks must go after a failed update too, just as after a successful one.
    EXPECT_FALSE(drive_.exists("MHS/ZVCFG/$NETDIR$.LCK"));
    EXPECT_FALSE(drive_.exists("MHS/ZVCFG/$NETMGR$.LCK"));
}

}  // namespace
}  // namespace zv::mhs
