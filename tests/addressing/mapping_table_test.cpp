// The mapping table file, routes, post office resolution through stores and
// tables, the table search and short-name making.
#include "gateway/addressing/mapping_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/addressing/addressing_site.h"

namespace zv::gateway::addressing {
namespace {

using testing::AddressingSite;
using testing::Row;

// Checks the mapping table from its raw bytes up to the decisions based on it: splitting rows,
// loading the file, finding a route, resolving a user and workgroup to a post office, searching a
// host's table and making short names. Tests write real files into a scratch site and load them
// through the same calls. Resolving walks the rows in file order and looks into each matching
// host's store and table, so the order of rows and which host files exist decide most results. The
// two fixtures give PO1 and PO2 the same workgroup to bring that out.
TEST(MappingTableTest, SplitsRowsIntoThreeFields) {
    struct Case {
        std::string line;
        std::string postOffice, host, workgroup;
    };
    // Fields are separated by the byte 0xFF. Absent fields are empty, text after a third separator
    // is dropped, and spaces are kept. The A, B, C, D literal is cut into pieces because those
    // letters are hex digits and would otherwise be read as part of the \xFF escape.
    const Case cases[] = {
        {"ACCOUNTING\xFFHOST1\xFFSALES", "ACCOUNTING", "HOST1", "SALES"},
        {"ACCOUNTING", "ACCOUNTING", "", ""},
        {"ACCOUNTING\xFFHOST1", "ACCOUNTING", "HOST1", ""},
        {"A\xFF\xFF", "A", "", ""},
        {"A\xFF"
         "B\xFF"
         "C\xFF"
         "D",
         "A", "B", "C"},
        {"", "", "", ""},
        {" PO \xFF H \xFF W ", " PO ", " H ", " W "},
    };
    for (const Case& c : cases) {
        MappingRow row = parseMappingRow(c.line);
        EXPECT_EQ(row.postOffice, c.postOffice) << c.line;
        EXPECT_EQ(row.host, c.host) << c.line;
        EXPECT_EQ(row.workgroup, c.workgroup) << c.line;
    }
}

TEST(MappingTableTest, LoadsTheRowsInFileOrder) {
    AddressingSite site;
    // No file has been written yet. A missing table is reported through readable, which keeps it
    // apart from an empty one.
    EXPECT_FALSE(site.mapping().readable);
    // Mixes the line ends on purpose: CR LF and LF LF each count as one end of line, so PO3 is row
    // 2 and not row 3.
    site.writeFile(kMappingTableFile, "PO1\xFFH1\xFFWG1\r\nPO2\xFFH2\xFFWG2\n\nPO3\xFFH3\r\r");
    MappingTable table = site.mapping();
    ASSERT_TRUE(table.readable);
    ASSERT_EQ(table.rows.size(), 4u);  // CR CR leaves an empty line
    EXPECT_EQ(table.rows[1].workgroup, "WG2");
    EXPECT_EQ(table.rows[2].host, "H3");
    EXPECT_EQ(table.rows[3].postOffice, "");
}

// A load gives the rows of the file as it is now: a rewrite of the same
// length right after a load (within the file system's time granularity),
// and a rewrite of a table that has not changed for a while.
TEST(MappingTableTest, EveryLoadSeesTheTableAsItIsNow) {
    AddressingSite site;
    // Ten rewrites of equal length in quick succession: neither the size nor, perhaps, the file
    // time shows the change, so reusing rows on those grounds would return an old digit.
    for (char n = '0'; n <= '9'; ++n) {
        site.writeFile(kMappingTableFile, std::string("PO\xFFH\xFFWG") + n + "\r\n");
        MappingTable table = site.mapping();
        ASSERT_EQ(table.rows.size(), 1u);
        EXPECT_EQ(table.rows[0].workgroup, std::string("WG") + n);
    }
    // Waits a little over two seconds so that the next load meets a file that has been still for
    // that long. The rewrite to WGX then has the same length as WG9.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(site.mapping().rows.at(0).workgroup, "WG9");
    site.writeFile(kMappingTableFile, "PO\xFFH\xFFWGX\r\n");
    EXPECT_EQ(site.mapping().rows.at(0).workgroup, "WGX");
    // An empty file gives no rows at all, not one empty row.
    site.writeFile(kMappingTableFile, "");
    EXPECT_TRUE(site.mapping().rows.empty());
}

TEST(MappingTableTest, FindsTheFirstRouteWithAWorkgroup) {
    AddressingSite site;
    // The first ACCOUNTING row has no workgroup and must be passed over. Of the two that have one,
    // the earlier wins, so HOST1 is expected and not HOST3.
    site.writeMap({{"ACCOUNTING", "HOST2", ""},
                   {"ACCOUNTING", "HOST1", "SALES"},
                   {"ACCOUNTING", "HOST3", "OTHER"}});
    MappingTable table = site.mapping();
    std::optional<Route> route = findRouteForPostOffice(table, "accounting");
    ASSERT_TRUE(route);
    EXPECT_EQ(route->host, "HOST1");
    EXPECT_EQ(route->workgroup, "SALES");
    EXPECT_FALSE(findRouteForPostOffice(table, "ENGINEERING"));
    EXPECT_FALSE(findRouteForPostOffice(MappingTable{}, "ACCOUNTING"));
}

// PO1 and PO2 share SALES, so a lookup there may have to go on to the second row. PO3 is alone in
// EAST.
class ResolveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        site.writeMap({{"PO1", "H1", "SALES"}, {"PO2", "H2", "SALES"}, {"PO3", "H3", "EAST"}});
    }
    // Loads the table again on each call. The user goes in and out: a hit in a store or table
    // replaces it with the full name, otherwise it stays as it was.
    std::optional<std::string> resolve(std::string& user, const std::string& name) {
        return resolvePostOffice(site.mapping(), user, name);
    }
    AddressingSite site;
};

TEST_F(ResolveTest, UnknownUserResolvesToTheFirstMatchingRow) {
    std::string user = "nobody";
    // No host has a store or table here, so the user is found nowhere and the first row for the
    // workgroup answers.
    EXPECT_EQ(resolve(user, "sales"), "PO1");
    EXPECT_EQ(user, "nobody");
    EXPECT_EQ(resolve(user, "h3"), "PO3");  // the host name stands for the workgroup
    // Only a workgroup or host without a row gives no result; an unknown user alone does not.
    EXPECT_FALSE(resolve(user, "WEST"));
    EXPECT_EQ(user, "nobody");
}

TEST_F(ResolveTest, UserKnownInTheSecondRowsTableResolvesThere) {
    // H1 has a table that lacks jdoe, so the search must go past an existing table to reach H2's.
    site.writeTable("H1", {{"JSMITH", "Smith, John"}});
    site.writeTable("H2", {{"ABROWNIE", "Brown, Anne"}, {"JDOE", "Doe, Jane"}});
    std::string user = "jdoe";
    EXPECT_EQ(resolve(user, "SALES"), "PO2");
    EXPECT_EQ(user, "Doe, Jane");
    // The table is searched on the first 8 characters of the user.
    user = "abrowniexyz";
    // "abrowniexyz" is cut to "abrownie", which matches ABROWNIE without regard to case.
    EXPECT_EQ(resolve(user, "SALES"), "PO2");
    EXPECT_EQ(user, "Brown, Anne");
}

TEST_F(ResolveTest, StoreLookupTriesTheThreeNameForms) {
    // The user is only in H2's store, so PO2 proves a hit, while a miss falls back to PO1 as "Ann
    // Jonas" does.
    site.addStoreUser("H2", "Jones, Ann", "AJONES");
    struct Case {
        std::string user;
        std::string postOffice;
        std::string resolved;
    };
    const Case cases[] = {
        {"Jones, Ann", "PO2", "Jones, Ann"},  // the key itself (any case)
        {"JONES, ANN", "PO2", "Jones, Ann"},
        {"ann jones", "PO2", "Jones, Ann"},  // last-name-first with a space
        {"jones,ann", "PO2", "Jones, Ann"},  // first-name-first of it is "ann Jones": no hit;
                                             // compact is "Jones,ann"; spaced "Jones, ann": hit
        {"Ann Jonas", "PO1", "Ann Jonas"},
    };
    for (const Case& c : cases) {
        std::string user = c.user;
        EXPECT_EQ(resolve(user, "SALES"), c.postOffice) << c.user;
        EXPECT_EQ(user, c.resolved) << c.user;
    }
}

// One message's look-ups through one memo: the rows whose store and table
// are missing are tried once, and the answers are those made without it.
TEST_F(ResolveTest, AMemoOfMissingStoresAndTablesKeepsTheAnswers) {
    site.writeTable("H2", {{"JDOE", "Doe, Jane"}});
    site.addStoreUser("H2", "Jones, Ann", "AJONES");
    // The first lookup finds H1's files missing, and later ones go through the filled memo. jdoe
    // comes back at the end to show that the remembered gaps do not change an earlier answer.
    // nobody must still get PO1, although that row's host has neither file.
    struct Case {
        std::string user;
        std::string postOffice;
        std::string resolved;
    } cases[] = {
        {"jdoe", "PO2", "Doe, Jane"},
        {"ann jones", "PO2", "Jones, Ann"},
        {"nobody", "PO1", "nobody"},
        {"jdoe", "PO2", "Doe, Jane"},
    };
    MissingHostFiles missing;
    for (const Case& c : cases) {
        std::string user = c.user;
        // Both calls may rewrite the user, so each needs a copy of its own.
        std::string withoutMemo = c.user;
        EXPECT_EQ(resolvePostOffice(site.mapping(), user, "SALES", &missing), c.postOffice)
            << c.user;
        EXPECT_EQ(resolve(withoutMemo, "SALES"), c.postOffice) << c.user;
        EXPECT_EQ(user, c.resolved) << c.user;
        EXPECT_EQ(withoutMemo, c.resolved) << c.user;
    }
    // H1's store and table, each once; H2's are there.
    ASSERT_EQ(missing.paths.size(), 2u);
    EXPECT_NE(missing.paths[0], missing.paths[1]);
    // H2 has a store and a table, so a path of its in the memo would hide users that exist.
    for (const std::string& path : missing.paths) {
        EXPECT_NE(path.find("H1."), std::string::npos) << path;
    }
}

TEST_F(ResolveTest, MissingTableResolvesNothing) {
    // Undoes what SetUp wrote, so the lookup works on a table without rows.
    std::filesystem::remove(site.file(kMappingTableFile));
    std::string user = "jdoe";
    EXPECT_FALSE(resolve(user, "SALES"));
}

TEST(FindTableUserTest, BinarySearchFindsEveryEntry) {
    AddressingSite site;
    std::vector<store::TableUser> users;
    for (int i = 0; i < 300; ++i) {
        // Short names run from U0 to U2093 in steps of 7. writeTable sorts them as the search
        // expects, so U14 comes before U7, and not in the order made here.
        users.push_back({"U" + std::to_string(i * 7), "User " + std::to_string(i)});
    }
    site.writeTable("H", users);
    platform::DosFile table = site.openTable("H");
    for (const store::TableUser& user : users) {
        std::optional<std::string> entry = findTableUser(table, user.shortName);
        ASSERT_TRUE(entry) << user.shortName;
        EXPECT_EQ(store::decodeTableUser(*entry).fullName, user.fullName);
    }
    // U14 is 2 * 7 and present, U15 falls in a gap. A sorts before the entries and ZZZ after them,
    // so the search also has to stop properly at both ends.
    EXPECT_TRUE(findTableUser(table, "u14"));
    EXPECT_FALSE(findTableUser(table, "U15"));
    EXPECT_FALSE(findTableUser(table, "A"));
    EXPECT_FALSE(findTableUser(table, "ZZZ"));
    EXPECT_FALSE(findTableUser(table, ""));
}

TEST(FindTableUserTest, SmallAndDamagedTables) {
    AddressingSite site;
    // Written without the header entry, so the single user is the first and the last entry at
    // once. ADAMS sorts before it and ZED after it.
    site.writeTable("ONE", {{"JSMITH", "Smith, John"}}, false);
    platform::DosFile one = site.openTable("ONE");
    EXPECT_TRUE(findTableUser(one, "jsmith"));
    EXPECT_FALSE(findTableUser(one, "ADAMS"));
    EXPECT_FALSE(findTableUser(one, "ZED"));

    site.writeFile("EMPTY.TAB", "");
    platform::DosFile empty = site.openTable("EMPTY");
    EXPECT_FALSE(findTableUser(empty, "JSMITH"));

    // Byte 9 ends the name even when the file holds something else there;
    // a name of 8 characters matches a longer short name's first 8.
    std::string entry = store::makeTableUserEntry({"LONGNAME", "Long, Name"});
    entry[9] = 'X';
    site.writeFile("ODD.TAB", entry + std::string(100, '\xFF'));  // and a truncated tail
    platform::DosFile odd = site.openTable("ODD");
    // The name looked for is cut to 8 characters and then matches. LONGNAM has only 7 and must not
    // match as a mere beginning of the stored name.
    EXPECT_TRUE(findTableUser(odd, "LONGNAMES"));
    EXPECT_FALSE(findTableUser(odd, "LONGNAM"));

    // The size is a whole number of entries, so the search does read them; it has to end without a
    // match although their contents are in no sensible order.
    std::string junk(128 * 50, '\xFF');
    site.writeFile("JUNK.TAB", junk);
    platform::DosFile garbage = site.openTable("JUNK");
    EXPECT_FALSE(findTableUser(garbage, "JSMITH"));
}

// H1 and H2 serve the same workgroup, so a name made for one can clash with the other's table. H3
// belongs to EAST and stands apart.
class ShortNameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        site.writeMap({{"PO1", "H1", "SALES"}, {"PO2", "H2", "SALES"}, {"PO3", "H3", "EAST"}});
    }
    // The open table is the one the user will belong to, and the mapping leads to the others in
    // the workgroup. The host's table has to be written before the call.
    std::optional<std::string> make(const std::string& host, const std::string& fullName,
                                    const std::string& workgroup = "SALES") {
        platform::DosFile table = site.openTable(host);
        return makeUniqueShortName(table, fullName, workgroup, site.mapping());
    }
    AddressingSite site;
};

TEST_F(ShortNameTest, BaseNamesAreInitialsAndSurname) {
    // A table with only its header, so no name is taken and the base names show unchanged.
    site.writeTable("H1", {});
    // Initials of the given names come before the first word of the surname, cut to 8 characters:
    // Rosenthal gives Rosentha, and Van Der Berg gives only Van. An apostrophe inside a name is
    // dropped, and a word starting with a quote or bracket adds no initial. When nothing usable is
    // left, the number 1 stands alone.
    const std::pair<std::string, std::string> cases[] = {
        {"Smith, John Paul", "JPSmith"},   {"O'Brien, Mary", "MOBrien"},
        {"Rosenthal", "Rosentha"},         {"john smith", "JSmith"},
        {"Smith, John O'Neil", "JOSmith"}, {"Smith, John 'Jack'", "JSmith"},
        {"Van Der Berg, Ludwig", "LVan"},  {"Lee, (Ann)", "Lee"},
        {"\xE9t\xE9, \xE9mile", "1"},
    };
    for (const auto& [fullName, shortName] : cases) {
        EXPECT_EQ(make("H1", fullName), shortName) << fullName;
    }
}

TEST_F(ShortNameTest, TakenNamesGetNumberedVariants) {
    site.writeTable("H1", {{"JSmith", "Smith, John"}, {"Rosentha", "Rosenthal, Other"}});
    // JSmith belongs to Smith, John, so Jane gets a number. Asking for John himself, in any case
    // of letters, is no clash.
    EXPECT_EQ(make("H1", "Smith, Jane"), "JSmith1");
    EXPECT_EQ(make("H1", "SMITH, JOHN"), "JSMITH");  // the user's own entry
    // Rosentha already has 8 characters, so its last one gives way to the digit.
    EXPECT_EQ(make("H1", "Rosenthal"), "Rosenth1");
    // Taken in another table of the workgroup: never counts as this user's.
    site.writeTable("H2", {{"ABrown", "Brown, Anne"}});
    // The entry in H2 has the very same full name, yet it still counts as taken; only an entry in
    // the user's own table can be the user's.
    EXPECT_EQ(make("H1", "Brown, Anne"), "ABrown1");
    // In EAST only H3 is looked at, so the entry in H2 does not matter and the name stays without
    // a number.
    EXPECT_EQ(make("H1", "Brown, Anne", "EAST"), "ABrown");
}

TEST_F(ShortNameTest, NumberingCutsTheNameAndGivesUpAfterAThousand) {
    std::vector<store::TableUser> users = {{"JPSmith", "Other"}};
    // Builds the variants as the numbering makes them, at 8 characters each: JPSmith1, JPSmit10,
    // JPSmi100, JPSm1000. users[0] is the plain JPSmith, so users[k] carries number k.
    for (int k = 1; k <= 1000; ++k) {
        std::string base = k < 10 ? "JPSmith" : k < 100 ? "JPSmit" : k < 1000 ? "JPSmi" : "JPSm";
        users.push_back({base + std::to_string(k), "Other " + std::to_string(k)});
    }
    // The first 10 entries are JPSmith and numbers 1 to 9, so 10 is the next free one. The first
    // 1000 end at 999 and leave just 1000, and the full list leaves nothing.
    site.writeTable("H1", std::vector<store::TableUser>(users.begin(), users.begin() + 10));
    EXPECT_EQ(make("H1", "Smith, John Paul"), "JPSmit10");
    site.writeTable("H1", std::vector<store::TableUser>(users.begin(), users.begin() + 1000));
    EXPECT_EQ(make("H1", "Smith, John Paul"), "JPSm1000");
    site.writeTable("H1", users);
    EXPECT_FALSE(make("H1", "Smith, John Paul"));
}

TEST(MappingTableBadInputTest, LargeAndOddTablesAreReadSafely) {
    AddressingSite site;
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        switch (i % 5) {
            case 0:
                text += "PO" + std::to_string(i) + "\xFFH" + std::to_string(i) + "\xFFWG\r\n";
                break;
            case 1:
                text += "no separators at all\r\n";
                break;
            case 2:
                text += std::string(400, '\xFF') + "\n";
                break;
            case 3:
                text += std::string(300, 'x') + "\r\n";  // read as pieces of 149
                break;
            default:
                text += "PO\xFF..\\..\\ETC\xFFWG\r\n";  // a host that is no plain file name
        }
    }
    site.writeFile(kMappingTableFile, text);
    site.writeFile("H5.TAB", std::string(77, '\x02'));  // truncated: no whole entry
    site.writeFile("H0.ZVI", "\x01\x02\x03");           // a store cut short
    // Started after the files are written, so the limit at the end covers only the load and the
    // lookups.
    auto start = std::chrono::steady_clock::now();
    MappingTable table = site.mapping();
    // More rows than lines, because long lines are split: 300 characters become pieces of 149, 149
    // and 2.
    EXPECT_GT(table.rows.size(), 5000u);
    std::string user = "jdoe";
    // A thousand good rows match the workgroup and none of their hosts knows jdoe. The damaged
    // files of H0 and H5 must count as no hit, which leaves the first matching row, PO0.
    EXPECT_EQ(resolvePostOffice(table, user, "wg"), "PO0");
    EXPECT_EQ(user, "jdoe");
    EXPECT_FALSE(shortNameUsedInWorkgroup(table, "JDOE", "WG"));
    // A host name becomes part of a file name, so one with a path separator or a drive colon is
    // refused, as is an empty one.
    EXPECT_FALSE(hostFileBase(table, "..\\..\\ETC"));
    EXPECT_FALSE(hostFileBase(table, "C:X"));
    EXPECT_FALSE(hostFileBase(table, "A/B"));
    EXPECT_FALSE(hostFileBase(table, ""));
    EXPECT_TRUE(hostFileBase(table, "HOST1"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace zv::gateway::addressing
