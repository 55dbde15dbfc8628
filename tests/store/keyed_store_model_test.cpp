// The keyed store against a plain in-memory model over long random sequences
// of put, remove and find: the same answers, files the check accepts, and
// freed slots reused most recently freed first before the data file grows.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "gateway/store/keyed_store.h"
#include "gateway/store/store_check.h"
#include "tests/store/store_test_files.h"

namespace zv::gateway::store {
namespace {

constexpr std::uint16_t kR = 24;

std::string folded(std::string key) {
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return key;
}

struct FoldedLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return compareKeys(a, b) < 0;
    }
};

class Model {
  public:
    std::map<std::string, std::string, FoldedLess> records;  // key -> record
    std::map<std::string, std::uint32_t, FoldedLess> slots;  // key -> data record number
    std::vector<std::uint32_t> freeSlots;                    // the top is freed last
};

// Keys that share prefixes and straddle the block size, drawn from a pool of
// 1500 so that removals and replacements hit, each time in a random letter case.
std::string randomKey(std::mt19937& random) {
    static const std::vector<std::string> pool = [] {
        static const char* const stems[] = {"Smit", "smith", "SMITHERS", "Sm", "a",
                                            "Z_",   "zack",  "\x80x",    "[",  "k"};
        std::mt19937 make(99);
        std::vector<std::string> keys;
        for (int k = 0; k < 1500; ++k) {
            std::string key = stems[make() % std::size(stems)];
            for (int d = static_cast<int>(make() % 4); d > 0; --d) {
                key += static_cast<char>('a' + make() % 6);
            }
            keys.push_back(key + std::to_string(make() % 300));
        }
        return keys;
    }();
    std::string key = pool[random() % pool.size()];
    for (char& c : key) {
        if (c >= 'a' && c <= 'z' && random() % 3 == 0) {
            c = static_cast<char>(c - 32);
        }
    }
    return key;
}

void runSequence(unsigned seed, int operations) {
    testing::ScratchDirectory dir;
    const std::string base = dir.file("MODEL");
    KeyedStore store;
    ASSERT_TRUE(store.create(base, kR));
    Model model;
    std::mt19937 random(seed);
    std::string r;

    for (int step = 0; step < operations; ++step) {
        const std::string key = randomKey(random);
        const unsigned what = random() % 10;
        if (what < 5) {
            std::string record(kR, '\0');
            record.replace(0, key.size(), key);
            record[kR - 3] = static_cast<char>('0' + random() % 3);
            const auto dataBefore = store.dataFile().length().value();
            const bool isNew = model.records.find(key) == model.records.end();
            ASSERT_TRUE(store.put(record)) << key;
            const auto dataAfter = store.dataFile().length().value();
            if (isNew && !model.freeSlots.empty()) {
                // The slot freed last takes the record; the data file keeps its length.
                const std::uint32_t slot = model.freeSlots.back();
                model.freeSlots.pop_back();
                ASSERT_EQ(dataAfter, dataBefore);
                std::string slotBytes(kR, '\0');
                store.dataFile().seek(std::int64_t{slot} * kR);
                store.dataFile().read(slotBytes.data(), kR);
                ASSERT_EQ(slotBytes, record) << "slot " << slot;
                model.slots[key] = slot;
            } else if (isNew) {
                ASSERT_EQ(dataAfter, dataBefore + kR);
                model.slots[key] = static_cast<std::uint32_t>(dataBefore / kR);
            } else {
                ASSERT_EQ(dataAfter, dataBefore);
            }
            model.records[key] = record;
        } else if (what < 7) {
            const auto it = model.records.find(key);
            ASSERT_EQ(store.remove(key), it != model.records.end()) << key;
            if (it != model.records.end()) {
                model.freeSlots.push_back(model.slots.at(it->first));
                model.slots.erase(it->first);
                model.records.erase(it);
            }
        } else {
            const auto it = model.records.find(key);
            ASSERT_EQ(store.find(folded(key), r), it != model.records.end()) << key;
            if (it != model.records.end()) {
                EXPECT_EQ(compareKeys(recordKey(r), key), 0);
                EXPECT_EQ(r.substr(kR - 3), it->second.substr(kR - 3));
            }
        }
        if (step % 997 == 0) {
            // Reopening starts from the files alone.
            store.close();
            ASSERT_TRUE(store.open(base));
        }
    }

    ASSERT_EQ(store.count(), model.records.size());
    std::uint32_t i = 0;
    for (const auto& [key, record] : model.records) {
        ASSERT_TRUE(store.readAt(i++, r));
        EXPECT_EQ(compareKeys(recordKey(r), key), 0);
    }
    EXPECT_FALSE(store.readAt(i, r));
    store.close();
    const StoreCheckResult check = checkKeyedStore(base);
    EXPECT_TRUE(check.faults.empty()) << ::testing::PrintToString(check.faults);
    EXPECT_EQ(check.freeRecords, model.freeSlots.size());
    EXPECT_GT(model.records.size(), 512u);  // more than two index blocks
    EXPECT_GT(model.freeSlots.size(), 0u);
}

TEST(KeyedStoreModel, RandomSequences) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        runSequence(seed, 6000);
    }
}

}  // namespace
}  // namespace zv::gateway::store
