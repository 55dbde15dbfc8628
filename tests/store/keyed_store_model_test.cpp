// The keyed store against a plain in-memory model over long random sequences
// of put, remove and find: the same answers, and both files byte for byte as
// the model builds them (entries in key order with the prefix of the key that
// created them, freed slots chained and reused most recently freed first
// before the data file grows). One key pool mixes prefixes; the other has
// most keys share their first four characters, so that runs of equal index
// prefixes span several index blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

#include "gateway/store/keyed_store.h"
#include "gateway/store/store_check.h"
#include "tests/store/store_test_files.h"

namespace zv::gateway::store {
namespace {

using testing::readBytes;
using testing::u16;
using testing::u32;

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

// What the two files must hold.
class Model {
  public:
    // Key (in the letter case that created its entry) -> data record number.
    std::map<std::string, std::uint32_t, FoldedLess> slots;
    std::vector<std::string> data;         // every data record's bytes
    std::vector<std::uint32_t> freeSlots;  // the top is freed last

    std::string index() const {
        std::string bytes =
            u32(freeSlots.empty() ? kNoFreeRecord : freeSlots.back()) + u16(kR) + u16(255);
        for (const auto& [key, slot] : slots) {
            bytes += u32(slot) + keyPrefix(key);
        }
        return bytes;
    }
    std::string dataFile() const {
        std::string bytes;
        for (const auto& record : data) {
            bytes += record;
        }
        return bytes;
    }
};

// Keys that share prefixes and straddle the block size: stems with a few
// letters and a number.
std::vector<std::string> mixedPool() {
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
}

// Mostly "USER 01234" with numbers of one width, among them longer and
// shorter keys of the same prefix ("USER 0123", "USER 01234a", "USER",
// "USER_1", "Use") and a second run of "Smith, ..." names.
std::vector<std::string> sharedPrefixPool() {
    static const char* const shortOnes[] = {"USER", "Use", "USERS", "User_", "Us", "U", "USER!"};
    std::mt19937 make(98);
    std::vector<std::string> keys;
    char number[16];
    for (int k = 0; k < 1500; ++k) {
        const unsigned kind = make() % 20;
        std::snprintf(number, sizeof number, "%05u", static_cast<unsigned>(make() % 3000));
        if (kind < 15) {
            keys.push_back(std::string("USER ") + number);
        } else if (kind == 15) {
            keys.push_back(std::string("USER ") + std::string(number).substr(0, 4));
        } else if (kind == 16) {
            keys.push_back(std::string("USER ") + number + static_cast<char>('a' + make() % 3));
        } else if (kind == 17) {
            keys.push_back(std::string("Smith, ") + static_cast<char>('A' + make() % 26) +
                           static_cast<char>('a' + make() % 26));
        } else {
            keys.push_back(shortOnes[make() % std::size(shortOnes)] +
                           std::string(make() % 2 ? "" : "1"));
        }
    }
    return keys;
}

// A key of the pool in a random letter case.
std::string randomKey(const std::vector<std::string>& pool, std::mt19937& random) {
    std::string key = pool[random() % pool.size()];
    for (char& c : key) {
        if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && random() % 3 == 0) {
            c = static_cast<char>(c ^ 0x20);
        }
    }
    return key;
}

void expectFilesAsModel(const std::string& base, const Model& model) {
    ASSERT_EQ(readBytes(base + ".ZVI"), model.index());
    ASSERT_EQ(readBytes(base + ".ZVD"), model.dataFile());
}

// The most entries that share one index prefix.
std::size_t longestPrefixRun(const Model& model) {
    std::map<std::string, std::size_t> runs;
    std::size_t longest = 0;
    for (const auto& [key, slot] : model.slots) {
        longest = std::max(longest, ++runs[folded(keyPrefix(key))]);
    }
    return longest;
}

// Runs the sequence; the longest run of equal prefixes left at the end must
// reach `longestRun`.
void runSequence(const std::vector<std::string>& pool, unsigned seed, int operations,
                 std::size_t longestRun) {
    testing::ScratchDirectory dir;
    const std::string base = dir.file("MODEL");
    KeyedStore store;
    ASSERT_TRUE(store.create(base, kR));
    Model model;
    std::mt19937 random(seed);
    std::string r;

    for (int step = 0; step < operations; ++step) {
        const std::string key = randomKey(pool, random);
        const unsigned what = random() % 10;
        const auto it = model.slots.find(key);
        if (what < 5) {
            std::string record(kR, '\0');
            record.replace(0, key.size(), key);
            record[kR - 3] = static_cast<char>('0' + random() % 3);
            ASSERT_TRUE(store.put(record)) << key;
            if (it != model.slots.end()) {
                model.data[it->second] = record;
            } else if (!model.freeSlots.empty()) {
                model.slots.emplace(key, model.freeSlots.back());
                model.data[model.freeSlots.back()] = record;
                model.freeSlots.pop_back();
            } else {
                model.slots.emplace(key, static_cast<std::uint32_t>(model.data.size()));
                model.data.push_back(record);
            }
        } else if (what < 7) {
            ASSERT_EQ(store.remove(key), it != model.slots.end()) << key;
            if (it != model.slots.end()) {
                std::string& freed = model.data[it->second];
                freed.replace(
                    0, 4, u32(model.freeSlots.empty() ? kNoFreeRecord : model.freeSlots.back()));
                freed[kR - 1] = 0;
                model.freeSlots.push_back(it->second);
                model.slots.erase(it);
            }
        } else {
            ASSERT_EQ(store.find(folded(key), r), it != model.slots.end()) << key;
            ASSERT_EQ(r, it != model.slots.end() ? model.data[it->second] : std::string(kR, '\0'))
                << key;
        }
        if (step % 25 == 0) {
            expectFilesAsModel(base, model);
        }
        if (step % 997 == 0) {
            // Reopening starts from the files alone.
            store.close();
            ASSERT_TRUE(store.open(base));
        }
    }

    expectFilesAsModel(base, model);
    ASSERT_EQ(store.count(), model.slots.size());
    std::uint32_t i = 0;
    for (const auto& [key, slot] : model.slots) {
        ASSERT_TRUE(store.readAt(i++, r));
        EXPECT_EQ(r, model.data[slot]);
    }
    EXPECT_FALSE(store.readAt(i, r));
    store.close();
    const StoreCheckResult check = checkKeyedStore(base);
    EXPECT_TRUE(check.faults.empty()) << ::testing::PrintToString(check.faults);
    EXPECT_GT(model.slots.size(), 512u);  // more than two index blocks
    EXPECT_GT(model.freeSlots.size(), 0u);
    EXPECT_GE(longestPrefixRun(model), longestRun);
}

TEST(KeyedStoreModel, RandomSequences) {
    const auto pool = mixedPool();
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        runSequence(pool, seed, 6000, 200);
    }
}

TEST(KeyedStoreModel, KeysSharingTheirFirstFourCharacters) {
    const auto pool = sharedPrefixPool();
    for (unsigned seed : {4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        runSequence(pool, seed, 6000, 600);  // over three index blocks
    }
}

}  // namespace
}  // namespace zv::gateway::store
