// The in-memory table of a post office pass against the in-place file
// operations: the same random puts and removals (sorted and unsorted tables,
// duplicates, a partial last entry) leave the same bytes, the same lookups
// answer alike, and the image counts as changed exactly when some operation
// changed the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "gateway/addressing/mapping_table.h"
#include "gateway/dirsync/table_image.h"
#include "gateway/store/host_user_table.h"
#include "tests/dirsync/dirsync_test_files.h"

namespace zv::gateway::dirsync {
namespace {

namespace fs = std::filesystem;

using testing::readFile;
using testing::writeFile;

class TableImageTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = testing::freshTestDirectory("zv_table_image_"); }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(TableImageTest, RandomChangesLeaveTheBytesOfTheFileOperations) {
    const char* shortNames[] = {"ASMITH",   "asmith", "BJONES",  "Z_ORG",      "ZACK", "JSMITH1",
                                "JSMITH10", "",       "MOBRIEN", "aaaaaaaaaa", "M",    "ROSENTHA"};
    const char* fullNames[] = {"Smith, Ann", "Jones, Bob", "Org, Z", "", "Zack, Z"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
        auto userEntry = [&] {
            std::string entry = store::makeTableUserEntry({pick(shortNames), pick(fullNames)});
            if (random() % 8 == 0) {
                entry[0] = static_cast<char>(random() % 3 == 0 ? 8 : 4);  // other kinds
            }
            return entry;
        };
        // A table as the scan finds it: a header and some entries, sorted for
        // most seeds, sometimes in any order, sometimes with a partial entry.
        std::string initial = store::makeTableHeaderEntry({"HOSTA", "SALESPO", "SALES"});
        std::vector<std::string> entries;
        for (unsigned i = random() % 60; i > 0; --i) {
            entries.push_back(userEntry());
        }
        if (seed % 4 != 0) {
            std::stable_sort(entries.begin(), entries.end(),
                             [](auto& a, auto& b) { return store::compareTableEntries(a, b) < 0; });
        }
        for (auto& entry : entries) {
            initial += entry;
        }
        if (seed % 5 == 0) {
            initial += std::string(37, 'x');
        }
        const fs::path inPlace = dir_ / "INPLACE.TAB";
        const fs::path written = dir_ / "WRITTEN.TAB";
        writeFile(inPlace, initial);
        writeFile(written, initial);

        platform::DosFile file = platform::openFile(inPlace.string(), platform::Access::ReadWrite);
        ASSERT_TRUE(file.isOpen());
        TableImage image;
        {
            platform::DosFile source = platform::openFile(written.string(), platform::Access::Read);
            ASSERT_TRUE(image.load(source));
        }
        bool fileChanged = false;
        for (int step = 0; step < 300; ++step) {
            const std::string before = readFile(inPlace);
            const std::string entry = userEntry();
            if (random() % 3 == 0) {
                EXPECT_EQ(image.remove(entry), store::removeTableEntry(file, entry))
                    << "seed " << seed << " step " << step;
            } else {
                EXPECT_EQ(image.put(entry), store::putTableEntry(file, entry));
            }
            fileChanged = fileChanged || readFile(inPlace) != before;
            ASSERT_EQ(image.changed(), fileChanged) << "seed " << seed << " step " << step;
            const std::string sought = pick(shortNames);
            EXPECT_EQ(image.findUser(sought), addressing::findTableUser(file, sought))
                << "seed " << seed << " step " << step << " " << sought;
        }
        ASSERT_TRUE(file.close());
        ASSERT_TRUE(image.writeBack((dir_ / "WRITTEN.TB$").string(), written.string()));
        EXPECT_EQ(readFile(written), readFile(inPlace)) << "seed " << seed;
        EXPECT_FALSE(fs::exists(dir_ / "WRITTEN.TB$"));
    }
}

TEST_F(TableImageTest, EqualPutsLeaveItUnchanged) {
    std::string bytes = store::makeTableHeaderEntry({"HOSTA", "SALESPO", "SALES"}) +
                        store::makeTableUserEntry({"BJONES", "Jones, Bob"});
    writeFile(dir_ / "T.TAB", bytes);
    platform::DosFile file = platform::openFile((dir_ / "T.TAB").string(), platform::Access::Read);
    TableImage image;
    ASSERT_TRUE(image.load(file));
    EXPECT_TRUE(image.put(store::makeTableUserEntry({"bjones", "Jones, Bob"})));
    // Same kind and name but different bytes (case of the short name): replaced.
    EXPECT_TRUE(image.changed());

    TableImage again;
    ASSERT_TRUE(again.load(file));
    EXPECT_TRUE(again.put(store::makeTableUserEntry({"BJONES", "Jones, Bob"})));
    EXPECT_FALSE(again.remove(store::makeTableUserEntry({"NOBODY", ""})));
    EXPECT_FALSE(again.changed());
    EXPECT_EQ(again.count(), 2u);
}

}  // namespace
}  // namespace zv::gateway::dirsync
