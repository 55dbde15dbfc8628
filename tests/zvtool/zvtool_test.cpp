// zvtool's commands on small stores and tables: what they print, their exit
// codes, and that only put, remove and create change files.
#include "tools/zvtool/zvtool.h"

#include <gtest/gtest.h>

#include "gateway/store/host_user_store.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/keyed_store.h"
#include "gateway/store/smf71_user_store.h"
#include "tests/store/store_test_files.h"

namespace zv::tools {
namespace {

namespace store = gateway::store;
using store::testing::readBytes;
using store::testing::writeBytes;

// Runs zvtool in process: each command line goes through runZvtool, and its exit code, output and
// error text come back together in an Outcome. The fixture writes a host user store and an SMF-71
// store into a scratch directory before each of its tests, so a test may change them freely. Tests
// that must leave the host store alone compare its raw bytes before and after. The usage test has
// no fixture, since none of its cases relies on a store being there.
struct Outcome {
    int code;
    std::string out, err;
};

Outcome zvtool(std::vector<std::string> args) {
    Outcome run;
    run.code = runZvtool(args, run.out, run.err);
    return run;
}

class ZvtoolTest : public ::testing::Test {
  protected:
    // Must stay declared before host and smf: members are initialised in declaration order, and
    // both initialisers call dir.file().
    store::testing::ScratchDirectory dir;
    std::string host = dir.file("HOST1");
    std::string smf = dir.file("ZVCC71");

    void SetUp() override {
        store::KeyedStore keyed;
        ASSERT_TRUE(keyed.create(host, store::kHostUserRecordLength));
        // Added out of key order (Smith, Lee, O'Brien), so the list test can tell key order from
        // the order of adding.
        for (auto user : {store::HostUserRecord{"Smith, John", "JSmith", true},
                          store::HostUserRecord{"Lee, Ann", "ALee", false},
                          store::HostUserRecord{"O'Brien, Mary", "", false}}) {
            std::string record = store::encodeHostUserRecord(user);
            ASSERT_TRUE(keyed.put(record));
        }
        ASSERT_TRUE(keyed.create(smf, store::kSmf71RecordLength));
        std::string record = store::encodeSmf71UserRecord({"Ann Lee@SALES", "Lee, Ann", true});
        ASSERT_TRUE(keyed.put(record));
    }
    // Index and data file of the host store as one string, so a change in either shows up in one
    // comparison. The smf store is not covered.
    std::string files() { return readBytes(host + ".ZVI") + "|" + readBytes(host + ".ZVD"); }
};

TEST_F(ZvtoolTest, ListDecodesBothStoreKindsInKeyOrder) {
    const std::string before = files();
    Outcome run = zvtool({"store", "list", host});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "# " + host +
                           ": record length 138, creation parameter 255, 3 entries\n"
                           "fullName=\"Lee, Ann\" shortName=\"ALee\" seen=0 inUse=1\n"
                           "fullName=\"O'Brien, Mary\" shortName=\"\" seen=0 inUse=1\n"
                           "fullName=\"Smith, John\" shortName=\"JSmith\" seen=1 inUse=1\n");
    run = zvtool({"store", "list", smf + ".zvi"});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(
        run.out.find("smfName=\"Ann Lee@SALES\" fullName=\"Lee, Ann\" removalMark=1 inUse=1\n"),
        std::string::npos);
    EXPECT_EQ(files(), before);
}

TEST_F(ZvtoolTest, FindPutRemove) {
    const std::string before = files();
    EXPECT_EQ(zvtool({"store", "find", host, "SMITH, JOHN"}).out,
              "fullName=\"Smith, John\" shortName=\"JSmith\" seen=1 inUse=1\n");
    Outcome run = zvtool({"store", "find", host, "Nobody"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("not found"), std::string::npos);
    EXPECT_EQ(files(), before);

    EXPECT_EQ(zvtool({"store", "put", host, "Jones, Bob", "BJones"}).code, 0);
    // The key exists already, so this replaces the record instead of adding one.
    EXPECT_EQ(zvtool({"store", "put", host, "Smith, John", "JSmith2", "0"}).code, 0);
    EXPECT_EQ(zvtool({"store", "find", host, "jones, bob"}).code, 0);
    EXPECT_NE(zvtool({"store", "find", host, "smith, john"}).out.find("JSmith2"),
              std::string::npos);
    EXPECT_EQ(zvtool({"store", "remove", host, "lee, ann"}).code, 0);
    EXPECT_EQ(zvtool({"store", "remove", host, "lee, ann"}).code, 1);
    EXPECT_EQ(zvtool({"store", "check", host}).code, 0);
    // Four records were in use after the puts, and removing Lee freed one. Replacing Smith freed
    // none, and neither did the second, failed remove.
    EXPECT_NE(zvtool({"store", "check", host}).out.find("1 free records, no faults"),
              std::string::npos);
}

TEST_F(ZvtoolTest, CheckNamesEveryFault) {
    std::string index = readBytes(host + ".ZVI");
    // Entries of eight bytes follow an eight-byte header: a record number, then a key prefix.
    // Entry 0's number, at offset 8, becomes 64, low byte first; the explicit length 4 keeps the
    // NUL bytes in the string. The record it named before is then in neither the index nor the
    // free chain, which gives the fourth expected text.
    index.replace(8, 4, std::string("\x40\x00\x00\x00", 4));  // entry 0 past the data file
    // Entry 1 starts at 8 + 8 = 16, and its prefix follows the four-byte record number, at 20.
    index[20] = 'q';                                          // entry 1's prefix
    // Three entries make 8 + 3 * 8 = 32 bytes; these three make it 35.
    index += "xyz";                                           // not 8 + 8n
    writeBytes(host + ".ZVI", index);
    const std::string before = files();
    Outcome run = zvtool({"store", "check", host});
    EXPECT_EQ(run.code, 1);
    for (const char* fault :
         {"not 8 + 8n", "entry 0 names record 64, past the end", "entry 1: prefix",
          "neither in the index nor on the free chain", "fault(s)"}) {
        EXPECT_NE(run.out.find(fault), std::string::npos) << fault << "\n" << run.out;
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(zvtool({"store", "list", host}).code, 0);  // lists what is there
}

TEST_F(ZvtoolTest, CreateRefusesAnExistingStore) {
    EXPECT_EQ(zvtool({"store", "create", host, "host"}).code, 2);
    const std::string fresh = dir.file("NEW");
    EXPECT_EQ(zvtool({"store", "create", fresh, "40"}).code, 0);
    EXPECT_EQ(zvtool({"store", "put", fresh, "key", "some text"}).code, 0);
    // Drops the summary line up to the first newline. This store was created with a number instead
    // of "host", so its data is listed as hex: 73 6F 6D 65 is "some".
    const std::string listing = zvtool({"store", "list", fresh}).out;
    EXPECT_EQ(listing.substr(listing.find('\n') + 1),
              "key=\"key\" data=736F6D652074657874 inUse=1\n");
}

TEST_F(ZvtoolTest, TableListAndCheck) {
    const std::string path = dir.file("HOST1.TAB");
    {
        // The enclosing block ends the table object's life before zvtool opens the same path.
        platform::DosFile table = platform::createFile(path);
        ASSERT_TRUE(table.write(store::makeTableHeaderEntry({"HOST1", "SALESPO", "SALES"})));
        ASSERT_TRUE(
            store::putTableEntry(table, store::makeTableUserEntry({"JSmith", "Smith, John"})));
    }
    Outcome run = zvtool({"table", "list", path});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "# " + path +
                           ": 2 entries\n"
                           "header host=\"HOST1\" postOffice=\"SALESPO\" workgroup=\"SALES\"\n"
                           "user shortName=\"JSmith\" fullName=\"Smith, John\"\n");
    EXPECT_EQ(zvtool({"table", "check", path}).code, 0);
    writeBytes(path, readBytes(path) + "\xFF\xFF");
    run = zvtool({"table", "check", path});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("2 bytes after the last whole entry"), std::string::npos);
}

TEST(ZvtoolUsage, ExitCodes) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{}, 2},
        {{"--help"}, 0},
        {{"frobnicate"}, 2},
        {{"store"}, 2},
        {{"store", "list"}, 2},
        {{"store", "list", "/nonexistent/STORE"}, 2},
        {{"store", "check", "/nonexistent/STORE"}, 2},
        {{"store", "find", "/nonexistent/STORE"}, 2},
        {{"store", "sort", "/tmp/X"}, 2},
        {{"table", "list", "/nonexistent/X.TAB"}, 2},
        {{"table", "check"}, 2},
    };
    for (const Case& c : cases) {
        Outcome run = zvtool(c.args);
        EXPECT_EQ(run.code, c.code) << ::testing::PrintToString(c.args);
        // Shorter command lines fail on their form and must show the usage lines. Longer ones can
        // fail only once the store or table is opened, so for them just the code is compared.
        if (c.code == 2 && c.args.size() < 3) {
            EXPECT_NE(run.err.find("Usage: zvtool"), std::string::npos);
        }
    }
}

TEST_F(ZvtoolTest, PutRefusesWhatDoesNotFit) {
    const std::string before = files();
    // One bad argument per case: a name of 127 characters, a short name of 11, a last word that is
    // no flag, and an empty key. The comparison after the loop shows that each is refused before
    // anything is written.
    for (std::vector<std::string> args : {
             std::vector<std::string>{"store", "put", host, std::string(127, 'x')},
             std::vector<std::string>{"store", "put", host, "Ok", "TOOLONGNAME"},
             std::vector<std::string>{"store", "put", host, "Ok", "S", "maybe"},
             std::vector<std::string>{"store", "put", host, ""},
         }) {
        EXPECT_EQ(zvtool(args).code, 2);
    }
    EXPECT_EQ(files(), before);
}

}  // namespace
}  // namespace zv::tools
