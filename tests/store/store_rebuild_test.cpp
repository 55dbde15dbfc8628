// The rebuild of a store that a writer stopped in the middle of a change:
// for every write a put or a removal makes, the files as they are when the
// writer stops in front of it are rebuilt into a sound store that holds the
// keys of before the change (a put not yet in the index did not happen) or
// after it (a removal that freed its record did), and stays usable.
#include "gateway/store/store_rebuild.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "gateway/store/keyed_store.h"
#include "gateway/store/store_check.h"
#include "tests/store/store_test_files.h"

namespace zv::gateway::store {
namespace {

using testing::readBytes;
using testing::writeBytes;

constexpr std::uint16_t kR = 16;

std::string rec(const std::string& key, const std::string& payload = "") {
    std::string r(kR, '\0');
    r.replace(0, key.size(), key);
    r.replace(8, payload.size(), payload);
    return r;
}

std::set<std::string> keysOf(const std::string& base) {
    KeyedStore store;
    std::set<std::string> keys;
    std::string record;
    if (store.open(base, true)) {
        for (std::uint32_t i = 0; store.readAt(i, record); ++i) {
            keys.insert(std::string(recordKey(record)));
        }
    }
    return keys;
}

std::vector<std::string> faultsOf(const std::string& base) {
    return checkKeyedStore(base).faults;
}

struct Files {
    std::string index;
    std::string data;
};

// The files with the first `bytes` bytes of the index taken from `from`.
std::string withHead(std::string index, const std::string& from, std::size_t bytes) {
    index.replace(0, bytes, from.substr(0, bytes));
    return index;
}

struct Step {
    const char* name;
    // The files when the writer stopped, from those before and after the change.
    std::function<Files(const Files& before, const Files& after)> stopped;
    bool changeKept;  // the rebuilt store holds the keys after the change
};

struct Change {
    const char* name;
    std::function<void(KeyedStore&)> apply;
    std::vector<Step> steps;
};

class StoreRebuildTest : public ::testing::Test {
  protected:
    testing::ScratchDirectory dir;
    std::string base = dir.file("HOST");

    // A store with five records of which "bob" is freed.
    void makeStore() {
        KeyedStore store;
        ASSERT_TRUE(store.create(base, kR));
        for (const char* key : {"amy", "bob", "carl", "dora", "eve"}) {
            std::string r = rec(key, "x");
            ASSERT_TRUE(store.put(r));
        }
        ASSERT_TRUE(store.remove("bob"));
    }
    Files files() { return {readBytes(base + ".ZVI"), readBytes(base + ".ZVD")}; }
    void put(const Files& f) {
        writeBytes(base + ".ZVI", f.index);
        writeBytes(base + ".ZVD", f.data);
    }
};

TEST_F(StoreRebuildTest, EveryStopOfAChangeIsRebuiltIntoASoundStore) {
    const auto dataOnly = [](const Files& b, const Files& a) { return Files{b.index, a.data}; };
    const auto headerOnly = [](const Files& b, const Files& a) {
        return Files{withHead(b.index, a.index, 4), b.data};
    };
    const auto headerAndData = [](const Files& b, const Files& a) {
        return Files{withHead(b.index, a.index, 4), a.data};
    };
    // A removal's moved entries are written, the index not yet cut.
    const auto entriesNotCut = [](const Files& b, const Files& a) {
        return Files{a.index + b.index.substr(a.index.size()), a.data};
    };
    const Change changes[] = {
        {"put into the freed record",
         [](KeyedStore& s) {
             std::string r = rec("fred", "y");
             (void)s.put(r);  // stopped inside it
         },
         {{"record written", dataOnly, false}, {"free head moved", headerAndData, false}}},
        {"two puts, the second at the end",
         [](KeyedStore& s) {
             std::string r = rec("fred", "y");
             (void)s.put(r);
             std::string g = rec("gus", "z");
             (void)s.put(g);  // stopped inside it
         },
         // Two puts: stopped before the index of the second, both records written.
         {{"records written", dataOnly, false}}},
        {"removal",
         [](KeyedStore& s) { (void)s.remove("carl"); },
         {{"free head moved", headerOnly, false},
          {"record freed", headerAndData, true},
          {"entries moved", entriesNotCut, true}}},
    };
    for (const Change& change : changes) {
        makeStore();
        const Files before = files();
        const std::set<std::string> keysBefore = keysOf(base);
        {
            KeyedStore store;
            ASSERT_TRUE(store.open(base));
            change.apply(store);
        }
        const Files after = files();
        const std::set<std::string> keysAfter = keysOf(base);
        ASSERT_NE(keysBefore, keysAfter) << change.name;
        for (const Step& step : change.steps) {
            SCOPED_TRACE(std::string(change.name) + ": stopped after " + step.name);
            put(step.stopped(before, after));
            ASSERT_FALSE(faultsOf(base).empty()) << "the stop leaves no fault to repair";
            const StoreRebuildResult result = rebuildKeyedStore(base);
            EXPECT_TRUE(result.rebuilt);
            EXPECT_EQ(faultsOf(base), std::vector<std::string>{});
            EXPECT_EQ(keysOf(base), step.changeKept ? keysAfter : keysBefore);
            EXPECT_FALSE(platform::fileExists(base + kRebuiltIndexExtension));

            // The rebuilt store takes further changes and stays sound.
            KeyedStore store;
            ASSERT_TRUE(store.open(base));
            std::string added = rec("hal");
            std::string found;
            EXPECT_TRUE(store.put(added));
            EXPECT_TRUE(store.remove("amy"));
            EXPECT_TRUE(store.find("dora", found));
            store.close();
            EXPECT_EQ(faultsOf(base), std::vector<std::string>{});
        }
    }
}

TEST_F(StoreRebuildTest, DuplicateKeysAndACutRecordAreResolved) {
    // Record 2 repeats the key of record 0 (other case), the index names
    // record 1 twice and record 3, which is freed; a half record follows.
    std::string index =
        testing::u32(kNoFreeRecord) + testing::u16(kR) + testing::u16(kStandardCreationParameter);
    for (std::uint32_t number : {0u, 1u, 1u, 2u, 3u}) {
        index += testing::u32(number) + "xxxx";
    }
    std::string amy = rec("amy", "first");
    std::string bob = rec("bob");
    std::string again = rec("AMY", "second");
    amy.back() = bob.back() = again.back() = 1;
    writeBytes(base + ".ZVI", index);
    writeBytes(base + ".ZVD", amy + bob + again + rec("dan") + std::string(kR / 2, 'j'));

    const StoreRebuildResult result = rebuildKeyedStore(base);
    EXPECT_TRUE(result.rebuilt);
    EXPECT_EQ(result.entries, 2u);
    EXPECT_EQ(result.duplicates, 1u);
    EXPECT_EQ(result.freed, 2u);
    EXPECT_EQ(faultsOf(base), std::vector<std::string>{});
    EXPECT_EQ(readBytes(base + ".ZVD").size(), 4u * kR);
    EXPECT_EQ(keysOf(base), (std::set<std::string>{"amy", "bob"}));
    KeyedStore store;
    std::string found;
    ASSERT_TRUE(store.open(base));
    ASSERT_TRUE(store.find("amy", found));
    EXPECT_EQ(found.substr(8, 5), "first");
}

TEST_F(StoreRebuildTest, RebuildStoppedBeforeTheIndexIsRenamedGivesTheSameStoreAgain) {
    makeStore();
    const Files before = files();
    std::string r = rec("fred");
    {
        KeyedStore store;
        ASSERT_TRUE(store.open(base));
        ASSERT_TRUE(store.put(r));
    }
    put({before.index, files().data});  // the put stopped before its index write
    ASSERT_TRUE(rebuildKeyedStore(base).rebuilt);
    const Files once = files();
    // A rebuild that stopped after its data writes: its data, the old index
    // and a work file of the index.
    put({before.index, once.data});
    writeBytes(base + kRebuiltIndexExtension, "partial");
    ASSERT_TRUE(rebuildKeyedStore(base).rebuilt);
    EXPECT_EQ(files().index, once.index);
    EXPECT_EQ(files().data, once.data);
}

TEST_F(StoreRebuildTest, AnUnreadableHeaderChangesNothing) {
    writeBytes(base + ".ZVI", "\xFF\xFF");
    writeBytes(base + ".ZVD", rec("amy"));
    EXPECT_FALSE(rebuildKeyedStore(base).rebuilt);
    EXPECT_EQ(readBytes(base + ".ZVI"), "\xFF\xFF");
    EXPECT_EQ(readBytes(base + ".ZVD"), rec("amy"));
}

}  // namespace
}  // namespace zv::gateway::store
