// The keyed store's behaviours and the exact bytes of small stores.
#include "gateway/store/keyed_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gateway/store/store_check.h"
#include "tests/store/store_test_files.h"

namespace zv::gateway::store {
namespace {

using testing::readBytes;
using testing::u16;
using testing::u32;
using testing::writeBytes;

// Runs a KeyedStore over 16-byte records in a scratch directory and compares the files it leaves
// with byte strings built by hand. The index file is an 8-byte header (number of the first free
// record, record length, creation parameter) and then 8-byte entries in key order, made of a
// record number and a four-byte key prefix. The data file holds the records at number times 16.
// The fixture creates the store before a test body runs, and its helpers put records, walk the
// keys and have the closed files checked.
constexpr std::uint16_t kR = 16;

// A 16-byte record: the key, its zero byte, the payload from offset 8.
std::string rec(const std::string& key, const std::string& payload = "", char inUse = 0) {
    std::string r(kR, '\0');
    // As many zero bytes are replaced as the key has, so the record stays 16 bytes long.
    // "Smithers" fills bytes 0-7 and finds its zero byte at offset 8 only because it is put
    // without a payload.
    r.replace(0, key.size(), key);
    r.replace(8, payload.size(), payload);
    r[kR - 1] = inUse;
    return r;
}

std::string entry(std::uint32_t number, const std::string& prefix) {
    std::string e = u32(number) + prefix;
    // Pads a short prefix with zeros: "Bo" gives 4 + 2 bytes and then two zeros.
    e.resize(8, '\0');
    return e;
}

class KeyedStoreTest : public ::testing::Test {
  protected:
    // Declared before the store, so the store is destroyed first and the directory is removed
    // after it.
    testing::ScratchDirectory dir;
    std::string base = dir.file("HOST1");
    KeyedStore store;

    void SetUp() override { ASSERT_TRUE(store.create(base, kR)); }
    std::string index() { return readBytes(base + ".ZVI"); }
    std::string data() { return readBytes(base + ".ZVD"); }
    void put(const std::string& key, const std::string& payload = "") {
        std::string r = rec(key, payload);
        ASSERT_TRUE(store.put(r)) << key;
        // put marks the caller's own buffer as in use; rec left that byte 0.
        EXPECT_EQ(r[kR - 1], 1);
    }
    std::vector<std::string> walk() {
        std::vector<std::string> keys;
        std::string r;
        // The argument is a position in key order, not a record number; the first position past
        // the end returns false and ends the walk.
        for (std::uint32_t i = 0; store.readAt(i, r); ++i) {
            keys.emplace_back(recordKey(r));
        }
        return keys;
    }
    std::vector<std::string> faults() {
        // The check works on the files by name, so the handle is closed first and opened again for
        // the rest of the test.
        store.close();
        auto result = checkKeyedStore(base);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(store.open(base));
        return result.faults;
    }
};

TEST_F(KeyedStoreTest, NewStoreIsHeaderOnly) {
    // 0xFFFFFFFF as the head means that no record is free.
    EXPECT_EQ(index(), u32(0xFFFFFFFF) + u16(16) + u16(255));
    EXPECT_EQ(data(), "");
    EXPECT_EQ(store.count(), 0u);
    std::string r = "junk";
    EXPECT_FALSE(store.find("smith", r));
    // A failed read does not leave the old buffer: it becomes one whole record of zeros.
    EXPECT_EQ(r, std::string(kR, '\0'));
    r = "junk";
    EXPECT_FALSE(store.readAt(0, r));
    EXPECT_EQ(r, std::string(kR, '\0'));
    store.close();
    ASSERT_TRUE(store.open(base));
    EXPECT_EQ(store.recordLength(), kR);
    EXPECT_EQ(store.creationParameter(), 255);
}

TEST_F(KeyedStoreTest, ExactBytesThroughPutRemoveAndReuse) {
    put("Smith", "aa");
    put("Ann", "bb");
    // Smith was put first and is record 0, Ann is record 1. The index is sorted by key while the
    // data file keeps the order of the puts.
    EXPECT_EQ(index(), u32(0xFFFFFFFF) + u16(16) + u16(255) + entry(1, "Ann") + entry(0, "Smit"));
    EXPECT_EQ(data(), rec("Smith", "aa", 1) + rec("Ann", "bb", 1));

    ASSERT_TRUE(store.remove("SMITH"));
    // The freed record keeps its bytes but its first four (the old head) and inUse.
    std::string freed = rec("Smith", "aa", 0);
    freed.replace(0, 4, u32(0xFFFFFFFF));
    // The head now names record 0 and the entry of Smith is cut from the index; Ann keeps record
    // number 1.
    EXPECT_EQ(index(), u32(0) + u16(16) + u16(255) + entry(1, "Ann"));
    EXPECT_EQ(data(), freed + rec("Ann", "bb", 1));

    put("Bo", "cc");
    // Bo takes record 0 from the head, and the head goes back to the link that record held,
    // 0xFFFFFFFF.
    EXPECT_EQ(index(), u32(0xFFFFFFFF) + u16(16) + u16(255) + entry(1, "Ann") + entry(0, "Bo"));
    EXPECT_EQ(data(), rec("Bo", "cc", 1) + rec("Ann", "bb", 1));
    EXPECT_TRUE(faults().empty());
}

TEST_F(KeyedStoreTest, KeysDifferingInCaseAreOneKey) {
    put("smith", "1");
    put("SMITH", "2");
    put("Smith", "3");
    EXPECT_EQ(store.count(), 1u);
    for (const char* key : {"smith", "SMITH", "Smith", "sMiTh"}) {
        std::string r;
        ASSERT_TRUE(store.find(key, r)) << key;
        // The last put replaces the whole record, the spelling of the key included.
        EXPECT_EQ(r, rec("Smith", "3", 1));
    }
    // The prefix keeps the case of the key that created the entry.
    EXPECT_EQ(index().substr(8), entry(0, "smit"));
}

TEST_F(KeyedStoreTest, KeyOrder) {
    // Put in scrambled order; the walk gives key order.
    for (const char* key :
         {"ZACK", "Smithers", "b\x80", "Z_ORG", "Smit", "ba", "Smith", "Al", "b", "A", "Z"}) {
        put(key);
    }
    // Z_ORG comes before ZACK because letters compare as lower case: '_' is 0x5F and 'a' is 0x61.
    // Smit, Smith and Smithers share the prefix "Smit", so their order can come only from the full
    // keys in the records.
    EXPECT_EQ(walk(), (std::vector<std::string>{"A", "Al", "b", "ba", "b\x80", "Smit", "Smith",
                                                "Smithers", "Z", "Z_ORG", "ZACK"}));
    EXPECT_TRUE(faults().empty());
}

TEST(KeyComparison, Cases) {
    struct Case {
        std::string a, b;
        int sign;
    };
    // "z" against "[" tells the direction of folding: 0x7A is above 0x5B, while 'Z' (0x5A) would
    // be below it. Bytes from 0x80 up compare as unsigned and are not folded, so 0xE4 and 0xC4
    // stay different.
    const Case cases[] = {
        {"abc", "ABC", 0},   {"Smit", "Smith", -1}, {"Z_ORG", "ZACK", -1},
        {"z", "[", 1},       {"\x80", "z", 1},      {"", "a", -1},
        {"ab\0cd", "ab", 0}, {"\xE4", "\xC4", 1},   {"Smith", "Smit", 1},
    };
    for (const Case& c : cases) {
        const int got = compareKeys(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters here.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(compareKeyPrefixes("Smithers", "SMIT"), 0);
    EXPECT_LT(compareKeyPrefixes("Smi", "Smit"), 0);
    // The length is given because a plain literal would end at the first zero byte.
    EXPECT_EQ(keyPrefix("Al"), std::string("Al\0\0", 4));
}

TEST_F(KeyedStoreTest, EqualPutWritesNothingChangedPutRewritesInPlace) {
    put("Jones", "x");
    const auto before = std::filesystem::last_write_time(base + ".ZVD");
    // The pause lets a later write show up as a different file time.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    put("JONES", "x");  // same bytes apart from the key's letter case: a change
    const auto afterChange = std::filesystem::last_write_time(base + ".ZVD");
    EXPECT_NE(before, afterChange);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    put("JONES", "x");
    EXPECT_EQ(std::filesystem::last_write_time(base + ".ZVD"), afterChange);
    EXPECT_EQ(data(), rec("JONES", "x", 1));
    // The entry still has the prefix of the first put, "Jone", although the record now says JONES.
    EXPECT_EQ(index().substr(8), entry(0, "Jone"));
}

// Removing b (record 1) and then d (record 3) makes the chain 3, 1. So x takes record 3, y takes
// record 1, and z finds the chain empty and is appended as the fifth record.
TEST_F(KeyedStoreTest, FreedSlotsReusedInReverseOrderOfRemoval) {
    for (const char* key : {"a", "b", "c", "d"}) {
        put(key);
    }
    ASSERT_TRUE(store.remove("b"));
    ASSERT_TRUE(store.remove("d"));
    put("x");
    put("y");
    EXPECT_EQ(data(), rec("a", "", 1) + rec("y", "", 1) + rec("c", "", 1) + rec("x", "", 1));
    put("z");
    EXPECT_EQ(data().size(), 5u * kR);
    EXPECT_TRUE(faults().empty());
}

TEST_F(KeyedStoreTest, RemovingTheOnlyRecordKeepsTheDataFile) {
    put("only");
    ASSERT_TRUE(store.remove("Only"));
    // The index shrinks to its bare header, but the data file keeps the freed slot for reuse.
    EXPECT_EQ(index().size(), 8u);
    EXPECT_EQ(data().size(), kR);
    EXPECT_EQ(store.count(), 0u);
}

TEST_F(KeyedStoreTest, RemoveOfAbsentKeyChangesNothing) {
    put("Smith");
    put("Smithers");
    const std::string i = index(), d = data();
    // "Smit" and "Smithe" have the same four-byte prefix as both stored keys, so a match on the
    // prefix alone must not remove anything.
    for (const char* key : {"Smit", "Smithe", "Zed", "A", ""}) {
        EXPECT_FALSE(store.remove(key)) << key;
    }
    EXPECT_EQ(index(), i);
    EXPECT_EQ(data(), d);
}

TEST_F(KeyedStoreTest, ManyBlocks) {
    // Keys k0100 .. k0699: 600 entries over three index blocks, put in a scrambled order.
    std::vector<std::string> keys;
    // Three digits make keys of four characters, so the prefix holds the whole key and no two
    // entries share one.
    for (int k = 100; k < 700; ++k) {
        keys.push_back("k" + std::to_string(k));
    }
    std::mt19937 random(7);
    std::shuffle(keys.begin(), keys.end(), random);
    for (const auto& key : keys) {
        put(key);
    }
    put("a");    // before the first
    put("zzz");  // after the last
    EXPECT_EQ(store.count(), 602u);
    std::string r;
    // With "a" at position 0, k355 is at position 256 and k611 at 512; the other keys are their
    // neighbours and the two ends.
    for (const char* key : {"a", "k100", "k355", "k356", "k357", "k611", "k699", "zzz"}) {
        EXPECT_TRUE(store.find(key, r)) << key;
    }
    EXPECT_FALSE(store.find("k7", r));
    EXPECT_TRUE(faults().empty());
    const auto keysInOrder = walk();
    EXPECT_TRUE(std::is_sorted(keysInOrder.begin(), keysInOrder.end(),
                               [](auto& a, auto& b) { return compareKeys(a, b) < 0; }));
}

TEST_F(KeyedStoreTest, RefusedRecords) {
    // One byte too long; the next two have a first byte of zero and no zero byte at all.
    std::string wrongSize(kR + 1, 'a');
    std::string emptyKey = rec("");
    std::string unterminated(kR, 'a');
    EXPECT_FALSE(store.put(wrongSize));
    EXPECT_FALSE(store.put(emptyKey));
    EXPECT_FALSE(store.put(unterminated));
    EXPECT_EQ(data(), "");
    std::string r;
    EXPECT_FALSE(store.find("", r));
    store.close();
    EXPECT_FALSE(store.find("a", r));
    std::string ok = rec("a");
    EXPECT_FALSE(store.put(ok));
    EXPECT_FALSE(store.remove("a"));
    EXPECT_FALSE(store.readAt(0, r));
    // A freed record's link (bytes 0-3) must end before its inUse byte.
    KeyedStore tiny;
    // With length 4 the in-use byte would be byte 3, inside the link; with length 5 it is byte 4,
    // just behind it.
    EXPECT_FALSE(tiny.create(dir.file("TINY"), 4));
    EXPECT_FALSE(std::filesystem::exists(dir.file("TINY.ZVI")));
    EXPECT_TRUE(tiny.create(dir.file("TINY"), 5));
}

TEST_F(KeyedStoreTest, ReadOnlyOpenRefusesChanges) {
    put("a");
    store.close();
    ASSERT_TRUE(store.open(base, true));
    std::string r = rec("b");
    EXPECT_FALSE(store.put(r));
    EXPECT_FALSE(store.remove("a"));
    EXPECT_TRUE(store.find("a", r));
}

TEST_F(KeyedStoreTest, ChangesThroughAnotherHandleAreSeen) {
    put("a");
    KeyedStore other;
    ASSERT_TRUE(other.open(base));
    std::string r;
    EXPECT_TRUE(other.find("a", r));
    put("b");
    EXPECT_TRUE(other.find("b", r));
    ASSERT_TRUE(store.remove("a"));
    EXPECT_FALSE(other.find("a", r));
    // An insert and a removal that leave the index length as it was.
    put("0");
    // The index holds one entry before and after these two changes, so its length cannot tell the
    // other handle that anything happened.
    ASSERT_TRUE(store.remove("b"));
    EXPECT_TRUE(other.find("0", r));
    EXPECT_FALSE(other.find("b", r));
    EXPECT_TRUE(other.lock());
    EXPECT_TRUE(other.unlock());
}

// Keys with one prefix: what one handle has learnt of the records is dropped
// when another handle changes the store, and a record whose key another
// program rewrote is never returned for its old key.
TEST_F(KeyedStoreTest, SharedPrefixRecordsChangedBehindAHandle) {
    // Every key has the prefix "User", so a lookup has to go by the keys in records 0 to 7.
    for (int k = 1; k <= 8; ++k) {
        put("User " + std::to_string(k));
    }
    KeyedStore other;
    ASSERT_TRUE(other.open(base));
    std::string r;
    for (int k = 1; k <= 8; ++k) {
        // Looks up all eight keys first, so that the other handle has something outdated to drop.
        ASSERT_TRUE(other.find("USER " + std::to_string(k), r)) << k;
    }
    // Record 1 ("User 2") is freed and takes "User 9", now the last entry.
    ASSERT_TRUE(store.remove("User 2"));
    put("User 9", "nine");
    EXPECT_TRUE(other.find("user 9", r));
    EXPECT_EQ(r, rec("User 9", "nine", 1));
    EXPECT_FALSE(other.find("User 2", r));

    // Another program makes record 3 "User 4x" (the index stays sorted).
    std::string data = readBytes(base + ".ZVD");
    // Record 3 starts at byte 48 and holds "User 4". The eight bytes include the zero that ends
    // the new key; the index entry stays right, as the prefix is unchanged.
    data.replace(3 * kR, 8, std::string("User 4x", 8));
    writeBytes(base + ".ZVD", data);
    EXPECT_FALSE(other.find("User 4", r));
    EXPECT_EQ(r, std::string(kR, '\0'));
    EXPECT_TRUE(other.find("User 4X", r));
    EXPECT_EQ(recordKey(r), "User 4x");
    EXPECT_TRUE(other.find("User 5", r));
}

}  // namespace
}  // namespace zv::gateway::store
