// The host user table: entry bytes, the sorted insert, replace and removal,
// and damaged tables.
#include "gateway/store/host_user_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "gateway/store/table_check.h"
#include "tests/store/store_test_files.h"

namespace zv::gateway::store {
namespace {

using platform::Access;
using platform::DosFile;

std::string user(const std::string& shortName, const std::string& fullName) {
    return makeTableUserEntry({shortName, fullName});
}

// The header keeps the host name at 2, the post office at 21, an F at 117 and the workgroup at
// 118. A user entry has its kind 2 at byte 0, the short name at 1 and the full name at 10. Both
// are 128 bytes, zero filled.
TEST(HostUserTableEntries, ExactBytes) {
    const std::string header = makeTableHeaderEntry({"HOST1", "SALESPO", "SALES"});
    std::string expected(128, '\0');
    expected[1] = 0x1A;
    expected.replace(2, 5, "HOST1");
    expected.replace(21, 16, "cc:Mail: SALESPO");
    expected[117] = 'F';
    expected.replace(118, 5, "SALES");
    EXPECT_EQ(header, expected);

    expected.assign(128, '\0');
    expected[0] = 2;
    expected.replace(1, 6, "JSmith");
    expected.replace(10, 11, "Smith, John");
    EXPECT_EQ(user("JSmith", "Smith, John"), expected);

    // Long fields are cut so that a zero byte still ends each one.
    const std::string cut =
        makeTableHeaderEntry({std::string(30, 'H'), std::string(40, 'P'), std::string(20, 'W')});
    // The room for the host name runs from 2 to 20, 19 bytes, so 18 letters and the zero remain.
    // The workgroup likewise has 118 to 127, which leaves nine letters.
    EXPECT_EQ(decodeTableHeader(cut).hostName, std::string(18, 'H'));
    EXPECT_EQ(decodeTableHeader(cut).postOffice, std::string(15, 'P'));  // 24 with "cc:Mail: "
    EXPECT_EQ(decodeTableHeader(cut).workgroup, std::string(9, 'W'));
    const std::string longUser = user("ABCDEFGHIJ", std::string(200, 'n'));
    EXPECT_EQ(decodeTableUser(longUser).shortName, "ABCDEFGH");
    // The full name starts at 10 and byte 127 must stay zero, so it can fill bytes 10 to 126,
    // which is 117 letters.
    EXPECT_EQ(decodeTableUser(longUser).fullName, std::string(117, 'n'));
    EXPECT_EQ(longUser[127], 0);
}

TEST(HostUserTableEntries, Order) {
    // The kind decides before the name does: the header's 0 sorts before a user's 2. Among users
    // the short names are compared without letter case, and the full name has no part in it.
    EXPECT_LT(compareTableEntries(makeTableHeaderEntry({"H", "P", "W"}), user("A", "x")), 0);
    EXPECT_EQ(compareTableEntries(user("jsmith", "x"), user("JSMITH", "y")), 0);
    EXPECT_LT(compareTableEntries(user("JSmit", "x"), user("JSmith", "y")), 0);
    // This pins the direction of the folding. The underscore is 0x5F, below `a` at 0x61 but above
    // `A` at 0x41, so the order holds only when letters are folded to lower case.
    EXPECT_LT(compareTableEntries(user("Z_", "x"), user("ZA", "y")), 0);
    std::string negative = user("A", "x");
    // The kind byte is compared as a signed number; read as unsigned, 0xFE would be 254 and sort
    // last.
    negative[0] = static_cast<char>(0xFE);  // kind -2 sorts before the header
    EXPECT_LT(compareTableEntries(negative, makeTableHeaderEntry({"H", "P", "W"})), 0);
}

class HostUserTableTest : public ::testing::Test {
  protected:
    // `path` is built from `dir`, so `dir` must stay declared before it.
    testing::ScratchDirectory dir;
    std::string path = dir.file("HOST1.TAB");
    DosFile table;
    std::string header = makeTableHeaderEntry({"HOST1", "SALESPO", "SALES"});

    void SetUp() override {
        table = platform::createFile(path);
        ASSERT_TRUE(table.write(header));
    }
    std::vector<std::string> shortNames() {
        std::vector<std::string> names;
        // Entry 0 is the header, so users start at 1. The names come back in file order, which
        // lets tests check the sorting directly.
        for (std::uint32_t i = 1; i < tableEntryCount(table); ++i) {
            names.push_back(decodeTableUser(*readTableEntry(table, i)).shortName);
        }
        return names;
    }
};

TEST_F(HostUserTableTest, InsertReplaceRemove) {
    ASSERT_TRUE(putTableEntry(table, user("MJones", "Jones, Mary")));
    ASSERT_TRUE(putTableEntry(table, user("ZZed", "Zed, Zack")));  // after all: appended
    ASSERT_TRUE(
        putTableEntry(table, user("ABrown", "Brown, Al")));  // before all: behind the header
    ASSERT_TRUE(putTableEntry(table, user("mjones", "Jones, Mary")));  // same name: replaced
    EXPECT_EQ(shortNames(), (std::vector<std::string>{"ABrown", "mjones", "ZZed"}));
    EXPECT_EQ(*readTableEntry(table, 0), header);
    // Four puts after the header leave three users, since mjones took the place of MJones along
    // with its new letter case.
    EXPECT_EQ(tableEntryCount(table), 4u);

    EXPECT_FALSE(removeTableEntry(table, user("Nobody", "")));
    // Kind and short name are enough to find an entry; the full name given here does not match the
    // stored one.
    ASSERT_TRUE(removeTableEntry(table, user("MJONES", "")));
    EXPECT_EQ(shortNames(), (std::vector<std::string>{"ABrown", "ZZed"}));
    // Removal shortens the file by one whole entry, from 512 to 384 bytes, rather than leaving a
    // gap.
    EXPECT_EQ(table.length().value(), 3 * 128);
    EXPECT_TRUE(checkHostUserTable(path).faults.empty());
}

TEST_F(HostUserTableTest, EqualEntryIsNotWritten) {
    ASSERT_TRUE(putTableEntry(table, user("MJones", "Jones, Mary")));
    ASSERT_TRUE(table.close());
    // Opened read-only, a put of an equal entry still succeeds: nothing is written.
    table = platform::openFile(path, Access::Read);
    EXPECT_TRUE(putTableEntry(table, user("MJones", "Jones, Mary")));
    // A changed full name does need a write, which the read-only file refuses. That refusal is
    // what proves the put before it wrote nothing.
    EXPECT_FALSE(putTableEntry(table, user("MJones", "Jones, Mary Ann")));
}

// The generator has a fixed seed, so a failure repeats with the same steps. About two steps in
// three put and the rest remove, over 250 names in two letter cases; U7 and u7 are one entry.
TEST_F(HostUserTableTest, ManyEntriesAgainstSortedModel) {
    std::mt19937 random(5);
    std::vector<std::string> model;  // folded short names, sorted
    auto fold = [](std::string s) {
        for (char& c : s) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        }
        return s;
    };
    for (int step = 0; step < 600; ++step) {
        std::string name = "U" + std::to_string(random() % 250);
        if (random() % 2) {
            name[0] = 'u';
        }
        // One search gives both the answer to whether the name is present and the place where it
        // belongs. `at` stays valid because the model changes only once, at the end of the step.
        const auto at = std::lower_bound(model.begin(), model.end(), fold(name));
        const bool present = at != model.end() && *at == fold(name);
        if (random() % 3 == 0) {
            ASSERT_EQ(removeTableEntry(table, user(name, "")), present) << name;
            if (present) {
                model.erase(at);
            }
        } else {
            ASSERT_TRUE(putTableEntry(table, user(name, "Full " + name)));
            if (!present) {
                model.insert(at, fold(name));
            }
        }
    }
    auto names = shortNames();
    // The table keeps the letter case of the latest put while the model holds folded names, so
    // both are folded before comparing.
    std::transform(names.begin(), names.end(), names.begin(), fold);
    EXPECT_EQ(names, model);
    EXPECT_GT(model.size(), 60u);  // the gallop of 20 entries is taken
    const auto check = checkHostUserTable(path);
    EXPECT_TRUE(check.faults.empty()) << ::testing::PrintToString(check.faults);
}

TEST(HostUserTableBadInput, EmptyAndTruncatedTables) {
    testing::ScratchDirectory dir;
    const std::string path = dir.file("BAD.TAB");
    struct Case {
        std::string bytes;
        const char* fault;
    };
    const std::string header = makeTableHeaderEntry({"H", "P", "W"});
    // Each row breaks one rule. Sixty bytes are less than one entry, and a header with 50 bytes
    // more leaves a torn second one. A and a count as the same name, and the last row is a user
    // entry without a zero byte to end its names.
    const Case cases[] = {
        {"", "no header entry"},
        {std::string(60, '\xFF'), "bytes after the last whole entry"},
        {header + user("B", "b").substr(0, 50), "bytes after the last whole entry"},
        {user("A", "a") + header, "not a header entry"},
        {header + user("B", "b") + user("A", "a"), "sorts before"},
        {header + user("A", "a") + user("a", "b"), "same kind and name"},
        {header + user("", "x"), "without a short name"},
        {header + std::string(1, '\x02') + std::string(127, '\xFF'), "not ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        testing::writeBytes(path, c.bytes);
        const auto check = checkHostUserTable(path);
        bool named = false;
        for (const auto& fault : check.faults) {
            // The wanted text may be in any of the reported faults, since one damage can break
            // several rules at once.
            named = named || fault.find(c.fault) != std::string::npos;
        }
        EXPECT_TRUE(named) << ::testing::PrintToString(check.faults);
        // The operations end and keep whole entries.
        DosFile table = platform::openFile(path, Access::ReadWrite);
        EXPECT_TRUE(putTableEntry(table, user("Mid", "m")));
        // Whether these two find anything depends on the table, so their results are not checked;
        // the puts around them must succeed on every one.
        removeTableEntry(table, user("B", ""));
        removeTableEntry(table, user("Zed", ""));
        EXPECT_TRUE(putTableEntry(table, user("Zed", "z")));
    }
}

}  // namespace
}  // namespace zv::gateway::store
