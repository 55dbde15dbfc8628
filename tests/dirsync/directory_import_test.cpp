// The directory import file: the entry lines and name forms, the refusal of
// names served by a post office of the gateway and of names that would break
// the file's lines, the comparison of two copies of a host table, and the
// full cc:Mail update from the received tables and the ZVCC71 store.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/settings_file.h"
#include "gateway/control/activity_log.h"
#include "gateway/dirsync/directory_import.h"
#include "gateway/store/host_user_store.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/keyed_store.h"
#include "gateway/store/smf71_user_store.h"
#include "platform/drives.h"
#include "tests/dirsync/dirsync_test_files.h"

namespace zv::gateway::dirsync {
namespace {

namespace fs = std::filesystem;

// Writes directory changes to ZVCCMAIL.IMP in a scratch gateway directory and compares the
// resulting text, from single entries up to a full update. The fixture sets up one served post
// office that knows one user, and takeImport() hands over the file and deletes it, so each step in
// a test sees just its own entries. Tables are built as a header entry followed by user entries,
// where the first byte of a user entry is its kind; the helper overwrites that byte so that
// refused kinds can be made too. The log stays in place for the whole test and collects the lines
// of all its steps.
std::string user(const std::string& shortName, const std::string& fullName, int kind = 2) {
    std::string entry = store::makeTableUserEntry({shortName, fullName});
    entry[0] = static_cast<char>(kind);
    return entry;
}

// Only the workgroup varies between tables, because it is the part after the @ in every address
// written from the table.
std::string header(const std::string& workgroup) {
    return store::makeTableHeaderEntry({"HOSTB", "REMOTE", workgroup});
}

class DirectoryImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        site_ = testing::freshTestDirectory("zv_directory_import_");
        fs::create_directories(site_ / "PUBLIC");
        context_.gatewayDirectory = site_.string() + "/";
        context_.settings.gatewayName = "MHSGATE";
        common::setSettingsDirectory(context_.publicDirectory());
        control::setLogGatewayDirectory(context_.gatewayDirectory);
        ASSERT_TRUE(platform::changeDirectory(context_.publicDirectory()));
        // A served post office whose store knows Smith, Ann.
        write("ZVCCMAIL.MAP", "SALESPO\xFFHOSTA\xFFSALES\r\n");
        // The store has the name of the host in the middle field of the map row. That row is
        // written with hex escapes, which in C++ take in every hex digit that follows: HOSTA and
        // SALES begin with letters that are none, but a name starting with A to F would need a
        // split string.
        store::KeyedStore hostStore;
        ASSERT_TRUE(hostStore.create(pub("HOSTA"), store::kHostUserRecordLength));
        std::string record = store::encodeHostUserRecord({"Smith, Ann", "ASMITH", true, true});
        ASSERT_TRUE(hostStore.put(record));
    }
    void TearDown() override {
        // The log lies inside the directory that is removed next, so it is closed first.
        control::closeLog();
        fs::remove_all(site_);
    }
    std::string pub(const std::string& name) { return context_.publicDirectory() + name; }
    void write(const std::string& name, const std::string& bytes) {
        testing::writeFile(site_ / "PUBLIC" / name, bytes);
    }
    std::string read(const std::string& name) { return testing::readFile(site_ / "PUBLIC" / name); }
    // Entries are appended to an existing file, so the file is removed once it is read; otherwise
    // the next comparison would see the old entries again. When no file was written the result is
    // an empty string, which is how tests expect no change at all.
    std::string takeImport() {
        std::string text = read("ZVCCMAIL.IMP");
        fs::remove(site_ / "PUBLIC" / "ZVCCMAIL.IMP");
        return text;
    }
    fs::path site_;
    control::RunContext context_;
};

TEST_F(DirectoryImportTest, EntriesAndNameForms) {
    writeDirectoryChange(context_, DirectoryChange::Addition, "john smith", "JSMITH@SALES");
    writeDirectoryChange(context_, DirectoryChange::Removal, "Smith, John", "JSMITH@SALES");
    // Both calls land in one file in call order. Addition gives Locn L and removal DL, and the two
    // spellings of the name, lower case in natural order and last name first, end as the same John
    // Smith.
    EXPECT_EQ(takeImport(),
              "Name: John Smith\r\nLocn: L\r\nAddr: MHSGATE JSMITH@SALES\r\n"
              "Name: John Smith\r\nLocn: DL\r\nAddr: MHSGATE JSMITH@SALES\r\n");
    // The setting turns the form round: the same input now comes out with the last name first and
    // a comma, while the address line does not change.
    context_.settings.sortByLastName = true;
    writeDirectoryChange(context_, DirectoryChange::Addition, "john smith", "JSMITH@SALES");
    EXPECT_EQ(takeImport(), "Name: Smith, John\r\nLocn: L\r\nAddr: MHSGATE JSMITH@SALES\r\n");
}

// A file a stopped run left with an unfinished last line: the next entry
// starts on a line of its own, never glued to the broken one.
TEST_F(DirectoryImportTest, AnEntryAfterAnUnfinishedLastLine) {
    const std::string whole = "Name: Ann Lee\r\nLocn: L\r\nAddr: MHSGATE ALEE@SALES\r\n";
    // The fragment has no line end. Appending straight after it would give one line holding "Name:
    // Bob Ki" and the new entry's first field.
    write("ZVCCMAIL.IMP", whole + "Name: Bob Ki");
    writeDirectoryChange(context_, DirectoryChange::Addition, "john smith", "JSMITH@SALES");
    // The fragment is dropped rather than completed, and the whole entry before it is kept.
    EXPECT_EQ(takeImport(),
              whole + "Name: John Smith\r\nLocn: L\r\nAddr: MHSGATE JSMITH@SALES\r\n");
}

// Before IMPORT.EXE reads it, the file holds only whole entries.
TEST_F(DirectoryImportTest, IncompleteEntriesAreTakenOutBeforeTheImport) {
    const std::string a = "Name: Ann Lee\r\nLocn: L\r\nAddr: MHSGATE ALEE@SALES\r\n";
    const std::string b = "Name: Bob Ki\r\nLocn: DL\r\nAddr: MHSGATE BKI@SALES\r\n";
    struct Case {
        const char* what;
        std::string file;
        ImportFileState state;
        std::string left;  // the file afterwards ("" when it should be gone or untouched)
    };
    // An entry counts as whole with its Name, Locn and Addr lines all ended. In the fourth case Cy
    // has no Addr line before the next Name begins, so his two lines go and the whole entries on
    // both sides stay.
    const Case cases[] = {
        {"whole", a + b, ImportFileState::Whole, a + b},
        {"last line unfinished", a + b + "Name: Cy", ImportFileState::Whole, a + b},
        {"last entry without its address", a + "Name: Cy\r\nLocn: L\r\n", ImportFileState::Whole,
         a},
        {"an entry cut short between two whole ones", a + "Name: Cy\r\nLocn: L\r\n" + b,
         ImportFileState::Whole, a + b},
        {"nothing whole", "Name: Cy\r\nLocn", ImportFileState::Empty, "Name: Cy\r\nLocn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("ZVCCMAIL.IMP", c.file);
        EXPECT_EQ(settleDirectoryImportFile(context_.publicDirectory()), c.state);
        // With nothing whole in it the file is reported as Empty but keeps its bytes, so a caller
        // has to go by the state and not by the file's size.
        EXPECT_EQ(read("ZVCCMAIL.IMP"), c.left);
        // No work file may stay behind, whether the import file was rewritten or left alone.
        EXPECT_FALSE(fs::exists(site_ / "PUBLIC" / "ZVCCMAIL.$$$"));
    }
}

TEST_F(DirectoryImportTest, ServedUsersAndBrokenNamesAreNotWritten) {
    // The store holds "Smith, Ann". Name order, the space after the comma and letter case make no
    // difference to the match.
    for (const char* name : {"Smith, Ann", "Ann Smith", "Smith,Ann", "SMITH, ANN"}) {
        writeDirectoryChange(context_, DirectoryChange::Removal, name, "ASMITH@SALES");
        EXPECT_TRUE(isServedCcMailUser(context_, name)) << name;
    }
    // Refused changes do not even create the file, so its existence can be taken as a sign that
    // there is something to import.
    EXPECT_FALSE(fs::exists(site_ / "PUBLIC" / "ZVCCMAIL.IMP"));
    EXPECT_NE(read("ZVCCMAIL.LOG")
                  .find("User Ann Smith, not deleted, already defined on a cc:Mail Post Office.\n"),
              std::string::npos);
    // The last name alone is no match.
    EXPECT_FALSE(isServedCcMailUser(context_, "Smith, Bob"));

    // A line break in the name would put a Locn: DL line of the sender's choosing into an
    // addition. The whole change is dropped, not just the break, and the same goes for a break in
    // the address and for an empty name.
    writeDirectoryChange(context_, DirectoryChange::Addition, "Evil\r\nLocn: DL", "E@X");
    writeDirectoryChange(context_, DirectoryChange::Addition, "Fine Name", "F@X\r\nName: x");
    writeDirectoryChange(context_, DirectoryChange::Addition, "", "EMPTY@X");
    EXPECT_FALSE(fs::exists(site_ / "PUBLIC" / "ZVCCMAIL.IMP"));
}

TEST_F(DirectoryImportTest, AcceptedTableEntries) {
    // Kinds 2 and 8 are users; 4, 0 and -2 are refused, as are a full name that starts with a dot
    // and the short names -POST- and -PM4WARD in either case. A user without a full name gets the
    // short name in its place, unchanged: NOFULL, not Nofull.
    struct Case {
        std::string entry;
        bool accepted;
        const char* name;  // the full name after acceptance
    } cases[] = {
        {user("JSMITH", "smith, john"), true, "John Smith"},
        {user("JSMITH", "Smith, John", 8), true, "John Smith"},
        {user("JSMITH", "Smith, John", 4), false, ""},
        {user("JSMITH", "Smith, John", 0), false, ""},
        {user("JSMITH", "Smith, John", -2), false, ""},
        {user("JSMITH", ".hidden"), false, ""},
        {user("-post-", "Post Office"), false, ""},
        {user("-PM4WARD", "Forward"), false, ""},
        {user("NOFULL", ""), true, "NOFULL"},
    };
    // The reference is not const because acceptance rewrites the full name inside the entry
    // itself.
    for (Case& c : cases) {
        EXPECT_EQ(acceptTableEntry(context_, c.entry), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(store::decodeTableUser(c.entry).fullName, c.name);
            // The new name may be shorter or longer than the old one, but the entry has to keep
            // its fixed size, since tables are read in steps of that size.
            EXPECT_EQ(c.entry.size(), store::kTableEntrySize);
        }
    }
}

TEST_F(DirectoryImportTest, TableDifferences) {
    // Five entries, of which only AJONES and BLEE can show up in the import file: the others fall
    // to the short name -POST-, the leading dot and kind 4.
    const std::string base = header("SALES") + user("AJONES", "Jones, Al") +
                             user("BLEE", "Lee, Bo") + user("-POST-", "Post") +
                             user("DOT", ".dot") + user("H2", "Host two", 4);
    // A changed user is written as a removal followed by an addition. The workgroup belongs to the
    // address, so when the header goes from SALES to EAST, AJONES is removed at SALES and added at
    // EAST although his own entry is the same. Differences in letter case alone write nothing, and
    // 50 stray bytes after the last entry are passed over.
    struct Case {
        const char* what;
        std::string oldTable;  // empty: no file
        std::string newTable;
        const char* expected;
    } cases[] = {
        {"same table", base, base, ""},
        {"no old table", "", base,
         "Name: Al Jones\r\nLocn: L\r\nAddr: MHSGATE AJONES@SALES\r\n"
         "Name: Bo Lee\r\nLocn: L\r\nAddr: MHSGATE BLEE@SALES\r\n"},
        {"no new table", base, "",
         "Name: Al Jones\r\nLocn: DL\r\nAddr: MHSGATE AJONES@SALES\r\n"
         "Name: Bo Lee\r\nLocn: DL\r\nAddr: MHSGATE BLEE@SALES\r\n"},
        {"changed full name", base,
         header("SALES") + user("AJONES", "Jones, Alan") + user("BLEE", "Lee, Bo"),
         "Name: Al Jones\r\nLocn: DL\r\nAddr: MHSGATE AJONES@SALES\r\n"
         "Name: Alan Jones\r\nLocn: L\r\nAddr: MHSGATE AJONES@SALES\r\n"},
        {"changed workgroup", header("SALES") + user("AJONES", "Jones, Al"),
         header("EAST") + user("AJONES", "Jones, Al"),
         "Name: Al Jones\r\nLocn: DL\r\nAddr: MHSGATE AJONES@SALES\r\n"
         "Name: Al Jones\r\nLocn: L\r\nAddr: MHSGATE AJONES@EAST\r\n"},
        {"case only", header("SALES") + user("AJONES", "Jones, Al"),
         header("sales") + user("ajones", "JONES, AL"), ""},
        {"added and removed", header("SALES") + user("AJONES", "Jones, Al"),
         header("SALES") + user("CKING", "King, Cy") + std::string(50, 'x'),
         "Name: Al Jones\r\nLocn: DL\r\nAddr: MHSGATE AJONES@SALES\r\n"
         "Name: Cy King\r\nLocn: L\r\nAddr: MHSGATE CKING@SALES\r\n"},
        {"served user", "", header("SALES") + user("ASMITH", "Smith, Ann"), ""},
    };
    for (const Case& c : cases) {
        // Both files go before each case, so an empty string in the case really means a missing
        // file. A missing new table removes every user of the old one, so callers must not pass
        // one that merely failed to open.
        fs::remove(site_ / "PUBLIC" / "OLD.TA2");
        fs::remove(site_ / "PUBLIC" / "NEW.TAB");
        if (!c.oldTable.empty()) {
            write("OLD.TA2", c.oldTable);
        }
        if (!c.newTable.empty()) {
            write("NEW.TAB", c.newTable);
        }
        importTableDifferences(context_, pub("OLD.TA2"), pub("NEW.TAB"));
        EXPECT_EQ(takeImport(), c.expected) << c.what;
    }
    // The log was not emptied between the cases, so these lines may come from any of them.
    EXPECT_NE(read("ZVCCMAIL.LOG").find("cc:  Adding Cy King (CKING@SALES)\n"), std::string::npos);
    EXPECT_NE(read("ZVCCMAIL.LOG").find("cc:  Deleting Al Jones (AJONES@SALES)\n"),
              std::string::npos);
}

TEST_F(DirectoryImportTest, UnsortedAndJunkTablesEnd) {
    std::string junk = header("SALES");
    // Short names run down from ZX to AX and then start again at ZX, so the table is in no usable
    // order and has repeats. The kinds go through 0 to 8, mixing accepted and refused entries.
    for (int i = 0; i < 40; ++i) {
        junk += user(std::string(1, static_cast<char>('Z' - i % 26)) + "X",
                     "Name " + std::to_string(i), i % 9);
    }
    // These bytes follow on an entry boundary, so their first byte reads as kind 2, a user, with
    // names that have no zero byte to end them.
    junk += std::string(300, '\x02');
    write("OLD.TA2", junk);
    write("NEW.TAB", header("SALES") + user("AJONES", "Jones, Al"));
    importTableDifferences(context_, pub("OLD.TA2"), pub("NEW.TAB"));
    const std::string text = takeImport();
    // The point is that the comparison comes to an end at all; beyond that, the new user must
    // still be found despite the disorder in the old table.
    EXPECT_NE(text.find("Name: Al Jones\r\nLocn: L\r\n"), std::string::npos);
}

TEST_F(DirectoryImportTest, FullUpdateFromReceivedTablesAndTheSmf71Store) {
    // The -POST- entry is refused here as in a comparison, and kind 8 is taken as a user.
    write("HOSTB.TA2", header("EAST") + user("AJONES", "Jones, Al") + user("-POST-", "x") +
                           user("CKING", "King, Cy", 8));
    write("HOSTC.TA2", header("WEST") + user("DDOE", "Doe, Di"));
    store::KeyedStore smf71;
    ASSERT_TRUE(smf71.create(pub(store::kSmf71StoreName), store::kSmf71RecordLength));
    for (const store::Smf71UserRecord& r :
         {store::Smf71UserRecord{"EFOX@EAST", "Fox, Ed", false, false},
          store::Smf71UserRecord{"GGRAY@NORTH", "Gray, Gil", false, false},
          store::Smf71UserRecord{"NONAME@EAST", "", false, false}}) {
        std::string record = store::encodeSmf71UserRecord(r);
        ASSERT_TRUE(smf71.put(record));
    }
    // Closed so that the update can open the same store.
    smf71.close();
    // The subscription is in lower case while the store says EAST, and the empty line must not
    // subscribe anyone.
    write("ZVCCMAIL.WG", "east\r\n\r\n");

    // SMF-71 output off: the tables only.
    runFullCcMailUpdate(context_);
    // DDOE is written although WEST is not subscribed: the workgroup list filters the users of the
    // store, not those of the received tables.
    EXPECT_EQ(takeImport(),
              "Name: Al Jones\r\nLocn: L\r\nAddr: MHSGATE AJONES@EAST\r\n"
              "Name: Cy King\r\nLocn: L\r\nAddr: MHSGATE CKING@EAST\r\n"
              "Name: Di Doe\r\nLocn: L\r\nAddr: MHSGATE DDOE@WEST\r\n");

    // On: the store's users of subscribed workgroups with a full name too.
    context_.settings.smf71LongName = "LONGGATE";
    // This and the long name above are the two settings that bring the store into the update; with
    // both empty, the first run left it out.
    context_.settings.smf71DirSyncWith = "DIRAGENT@HUB";
    runFullCcMailUpdate(context_);
    const std::string text = takeImport();
    EXPECT_NE(text.find("Name: Ed Fox\r\nLocn: L\r\nAddr: MHSGATE EFOX@EAST\r\n"),
              std::string::npos)
        << text;
    // GGRAY drops out because NORTH is not subscribed, and NONAME because the record has no full
    // name, although its workgroup is.
    EXPECT_EQ(text.find("GGRAY"), std::string::npos);
    EXPECT_EQ(text.find("NONAME"), std::string::npos);
    const std::string log = read("ZVCCMAIL.LOG");
    EXPECT_NE(log.find("Generating full directory update to cc:Mail...\n"), std::string::npos);
    // A full update starts its log lines with "cc:Mail:", where the comparison of two tables uses
    // "cc:".
    EXPECT_NE(log.find("cc:Mail:  Adding Al Jones (AJONES@EAST)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("cc:Mail:  Adding Ed Fox (EFOX@EAST)\n"), std::string::npos);
    EXPECT_NE(log.find("cc:Mail Directory Update Complete.\n"), std::string::npos);
}

}  // namespace
}  // namespace zv::gateway::dirsync
