// The post office pass against the plain mark-by-mark algorithm it stands
// for: every seen mark cleared on disk first, every verified record put back,
// every table change made in place in the file. Random sequences of exports
// (users coming and going, names sharing short names, names differing only
// in case, duplicates, tables edited or deleted by hand) must leave the
// store's two files and the table byte for byte alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "common/settings_file.h"
#include "gateway/addressing/mapping_table.h"
#include "gateway/control/activity_log.h"
#include "gateway/dirsync/user_scan.h"
#include "gateway/store/host_user_store.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/keyed_store.h"
#include "platform/drives.h"
#include "tests/dirsync/dirsync_test_files.h"

namespace zv::gateway::dirsync {
namespace {

namespace fs = std::filesystem;

using testing::readFile;
using testing::writeFile;

// The pass as written out step by step, on the files themselves.
void referencePass(const std::string& dir, const std::vector<std::string>& names) {
    const addressing::MappingTable mapping = addressing::loadMappingTable(dir);
    const std::string base = dir + "HOSTA";
    store::KeyedStore hostStore;
    // The test deletes the files before each seed, so the first scan of a seed creates the store.
    // A failed ASSERT in this helper leaves only the helper, not the test that called it.
    if (!hostStore.open(base)) {
        ASSERT_TRUE(hostStore.create(base, store::kHostUserRecordLength));
    }
    platform::DosFile table = platform::openFile(base + ".TAB", platform::Access::ReadWrite);
    // The table is missing on a seed's first scan and after the test has deleted it. The header
    // entry is written first, so that it stands in front of the users.
    if (!table.isOpen()) {
        table = platform::createFile(base + ".TAB");
        ASSERT_TRUE(table.write(store::makeTableHeaderEntry({"HOSTA", "SALESPO", "SALES"})));
    }
    const std::int64_t length = *hostStore.dataFile().length();
    // Walks the data file by position, 138 bytes a record, and not through the index. A partial
    // record at the end is left alone.
    for (std::int64_t at = 0; at + 138 <= length; at += 138) {
        char record[138];
        (void)hostStore.dataFile().readAt(at, record, 138);
        // Byte 137 says that the record is live, byte 136 is the seen mark. Freed records keep
        // whatever mark they had, which matters because their bytes are compared too.
        if (record[137] == 1 && record[136] == 1) {
            const char zero = 0;
            (void)hostStore.dataFile().writeAt(at + 136, &zero, 1);
        }
    }
    std::string record;
    for (const std::string& name : names) {
        // A name given twice, or again in other case, finds the record that the first one made and
        // is verified, not added.
        if (hostStore.find(name, record)) {
            const store::HostUserRecord stored = store::decodeHostUserRecord(record);
            record[136] = 1;
            EXPECT_TRUE(hostStore.put(record));
            if (!stored.shortName.empty()) {
                // Uses the stored names, not the export's spelling. This also brings back the
                // entry of a known user after the table was lost; a user without a short name has
                // none.
                store::putTableEntry(
                    table, store::makeTableUserEntry({stored.shortName, stored.fullName}));
            }
            continue;
        }
        // The name is made unique against the table as it stands now, so each new entry must be in
        // before the next name is handled, and the order of the names decides who gets which short
        // name.
        auto made = addressing::makeUniqueShortName(table, name, "SALES", mapping);
        if (made) {
            store::putTableEntry(table, store::makeTableUserEntry({*made, name}));
        }
        // A user for whom no short name could be made is stored with an empty one and gets no
        // table entry. The mark is set at once, or the sweep below would remove the new user.
        std::string bytes = store::encodeHostUserRecord({name, made.value_or(""), true, false});
        EXPECT_TRUE(hostStore.put(bytes));
    }
    // Sweeps out users whose mark is still clear. After a removal the next record moves to
    // position i, so i advances only for a kept record or a failed removal; without the latter the
    // loop would not end.
    for (std::uint32_t i = 0; hostStore.readAt(i, record);) {
        const store::HostUserRecord user = store::decodeHostUserRecord(record);
        if (record[136] != 0) {
            ++i;
            continue;
        }
        if (!user.shortName.empty()) {
            // The entry is found by its kind and short name, so the full name can stay empty.
            store::removeTableEntry(table, store::makeTableUserEntry({user.shortName, ""}));
        }
        if (!hostStore.remove(user.fullName)) {
            ++i;
        }
    }
    // Runs after the sweep, so that the store holds only current users. An entry of kind 2 whose
    // full name is empty or not in the store goes, such as the hand-made NOBODY; other kinds, the
    // header among them, stay. As above, i stands still after a removal.
    for (std::uint32_t i = 0; i < store::tableEntryCount(table);) {
        const std::string entry = *store::readTableEntry(table, i);
        const store::TableUser user = store::decodeTableUser(entry);
        if (store::tableEntryKind(entry) != 2 ||
            (!user.fullName.empty() && hostStore.find(user.fullName, record)) ||
            !store::removeTableEntry(table, entry)) {
            ++i;
        }
    }
}

// Holds two sites with the same mapping: scanPostOffice() works on FAST through context_,
// referencePass() on PLAIN through its path alone.
class UserScanReference : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) /
                ("zv_scan_reference_" + std::to_string(std::random_device()()));
        for (const char* site : {"FAST", "PLAIN"}) {
            fs::create_directories(root_ / site / "PUBLIC");
            // A \x escape takes in all hex digits that follow, so this literal works because H and
            // S are none. A host or workgroup beginning with a digit or A to F would need the
            // string split there.
            writeFile(root_ / site / "PUBLIC" / "ZVCCMAIL.MAP", "SALESPO\xFFHOSTA\xFFSALES\r\n");
        }
        context_.gatewayDirectory = (root_ / "FAST").string() + "/";
        common::setSettingsDirectory(context_.publicDirectory());
        control::setLogGatewayDirectory(context_.gatewayDirectory);
    }
    void TearDown() override {
        // The log lies inside the directory removed next, so it is closed first.
        control::closeLog();
        fs::remove_all(root_);
    }
    fs::path pub(const char* site) { return root_ / site / "PUBLIC"; }
    fs::path root_;
    control::RunContext context_;
};

TEST_F(UserScanReference, RandomExportsLeaveTheSameFiles) {
    std::vector<std::string> pool = {
        "Smith, John",    "Smith, Jane", "SMITH, JOHN", "Smith, Jo", "O'Brien, Mary", "Rosenthal",
        "Rosenthal, Ann", "Lee, Ann",    "Lee, Al",     "Z_Org",     "Zack",          "Jones, Bob"};
    // All forty compete with the Smiths above for the same short name. The letters repeat after
    // 26, but the number keeps the names apart: Smith, Ja0 and Smith, Ja26.
    for (int i = 0; i < 40; ++i) {
        pool.push_back("Smith, J" + std::string(1, static_cast<char>('a' + i % 26)) +
                       std::to_string(i));
    }
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        // Each seed starts from nothing; within a seed the files carry over from scan to scan.
        for (const char* site : {"FAST", "PLAIN"}) {
            for (const char* name : {"HOSTA.ZVI", "HOSTA.ZVD", "HOSTA.TAB"}) {
                fs::remove(pub(site) / name);
            }
        }
        for (int scan = 0; scan < 12; ++scan) {
            std::vector<std::string> names;
            for (const std::string& name : pool) {
                // Leaves out about a third of the pool, so users vanish and return between scans.
                if (random() % 3 != 0) {
                    names.push_back(name);
                }
            }
            std::shuffle(names.begin(), names.end(), random);
            if (!names.empty() && random() % 2 == 0) {
                names.push_back(names[random() % names.size()]);  // named twice
            }
            // Hand edits made to both sites: entries for nobody, out of order
            // and holding short names that new users would be given (where
            // lookups in an unsorted table depend on every entry), a lost table.
            if (scan % 5 == 4) {
                // Happens in scans 4 and 9. The entries go behind the last one, which breaks the
                // sort order, and each stream is closed at the end of its statement, before the
                // scan reads the table.
                for (const char* site : {"FAST", "PLAIN"}) {
                    std::ofstream(pub(site) / "HOSTA.TAB", std::ios::binary | std::ios::app)
                        << store::makeTableUserEntry({"NOBODY", "Nobody, Known"})
                        << store::makeTableUserEntry({"JSmith", "Other, Jo"})
                        << store::makeTableUserEntry({"ALee", "Other, Al"})
                        << store::makeTableUserEntry({"JSmith1", "Other, Jay"});
                }
            } else if (scan % 7 == 6) {
                // Reached in scan 6 only. The stores keep their short names, so the tables can be
                // filled again from them.
                fs::remove(pub("FAST") / "HOSTA.TAB");
                fs::remove(pub("PLAIN") / "HOSTA.TAB");
            }
            std::string exportText;
            for (const std::string& name : names) {
                exportText += "Name: " + name + "\r\nLocn: L\r\nAddr: SALESPO\r\n";
            }
            // Only FAST reads an export; PLAIN gets the same names directly, in the same order.
            writeFile(pub("FAST") / "ZVCCMAIL.EXP", exportText);
            scanPostOffice(context_, "SALESPO", "HOSTA", "SALES");
            referencePass(pub("PLAIN").string() + "/", names);
            for (const char* name : {"HOSTA.ZVI", "HOSTA.ZVD", "HOSTA.TAB"}) {
                // Stops at the first difference, since later scans would build on files that no
                // longer match.
                ASSERT_EQ(readFile(pub("FAST") / name), readFile(pub("PLAIN") / name))
                    << name << " seed " << seed << " scan " << scan;
            }
        }
    }
}

}  // namespace
}  // namespace zv::gateway::dirsync
