// Directory export writing and directory import parsing.
#include "sim/ccpo/directory_file.h"

#include <gtest/gtest.h>

namespace zv::sim {
namespace {

// Checks both directions of the directory text: entries written out as blocks of labelled lines,
// and a file of such blocks read into a list of changes and a list of problems. The two lists are
// filled side by side, so a bad entry costs only itself and the good ones around it still count.
TEST(DirectoryFile, ExportEntries) {
    EXPECT_EQ(formatDirectoryExport({{"Jones, Ann", 'L', "ACCOUNTING", ""},
                                     {"John Smith", 'R', "MHSGATE JSMITH@SALES", "via MHS"}}),
              "Name: Jones, Ann\r\nLocn: L\r\nAddr: ACCOUNTING\r\nCmts:\r\n\r\n"
              "Name: John Smith\r\nLocn: R\r\nAddr: MHSGATE JSMITH@SALES\r\nCmts: via MHS\r\n\r\n");
}

TEST(DirectoryFile, ImportTakesGoodEntriesAndNamesTheBadOnes) {
    // A Name: line opens a new entry even without a blank line before it. Labels and location
    // codes match in either case, and the value "  MHSGATE LC@X  " loses its outer blanks.
    const std::string file =
        "stray line\r\n"
        "Name: John Smith\r\nLocn: L\r\nAddr: MHSGATE JSMITH@SALES\r\n"
        "Name: Gone User\r\nLocn: DL\r\nAddr: MHSGATE GONE@SALES\r\n"
        "Name: Odd One\r\nLocn: Q\r\nAddr: MHSGATE ODD@X\r\n"
        "Name: No Address\r\nLocn: L\r\n"
        "Name: Bad Key\r\nLocn: L\r\nPhone: 123\r\nAddr: MHSGATE B@X\r\n"
        "Name: No Location\r\nAddr: MHSGATE N@X\r\n"
        "\r\nname: Lower Case\r\nlocn: r\r\naddr:   MHSGATE LC@X  \r\ncmts: hi\r\n";
    const DirectoryImportParse parse = parseDirectoryImport(file);
    ASSERT_EQ(parse.changes.size(), 3u);
    EXPECT_EQ(parse.changes[0].name, "John Smith");
    EXPECT_FALSE(parse.changes[0].removal);
    EXPECT_EQ(parse.changes[0].address, "MHSGATE JSMITH@SALES");
    EXPECT_EQ(parse.changes[1].name, "Gone User");
    // The code DL turns the entry into a removal, where L leaves the flag unset.
    EXPECT_TRUE(parse.changes[1].removal);
    EXPECT_EQ(parse.changes[2].name, "Lower Case");
    EXPECT_EQ(parse.changes[2].address, "MHSGATE LC@X");
    // Problems come in file order, one for the stray line and one for each of the four bad
    // entries. The Phone: line is the fifteenth of the file and spoils its entry, although a good
    // Addr: line follows it.
    ASSERT_EQ(parse.problems.size(), 5u);
    EXPECT_NE(parse.problems[0].find("line 1: \"stray line\" outside an entry"), std::string::npos);
    EXPECT_NE(parse.problems[1].find("unknown location code \"Q\""), std::string::npos);
    EXPECT_NE(parse.problems[2].find("\"No Address\" has no address"), std::string::npos);
    EXPECT_NE(parse.problems[3].find("line 15: unknown line \"Phone: 123\""), std::string::npos);
    EXPECT_NE(parse.problems[4].find("\"No Location\" has no Locn:"), std::string::npos);
}

}  // namespace
}  // namespace zv::sim
