// Damaged store files: every operation ends, reads nothing outside what the
// files hold, and the check names the fault.
#include <gtest/gtest.h>

#include <functional>

#include "gateway/store/keyed_store.h"
#include "gateway/store/store_check.h"
#include "tests/store/store_test_files.h"

namespace zv::gateway::store {
namespace {

using testing::readBytes;
using testing::u16;
using testing::u32;
using testing::writeBytes;

// With 16 byte records, record n starts at 16n in the data file, and its last byte, at 16n + 15,
// is the inUse mark.
constexpr std::uint16_t kR = 16;

// The key must fit in kR bytes; a longer one would make the record longer than the store's record
// length.
std::string rec(const std::string& key) {
    std::string r(kR, '\0');
    r.replace(0, key.size(), key);
    return r;
}

// `apply` edits the bytes of both files in memory. `opens` says whether the store must still
// accept them, as some damage is found only by the check.
struct Damage {
    const char* name;
    std::function<void(std::string& index, std::string& data)> apply;
    bool opens;
    const char* fault;  // a part of the fault line the check must give
};

bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(KeyedStoreBadInput, DamagedFiles) {
    // The offsets follow the index layout: the free head at 0, the record length at 4, then 8 byte
    // entries from 8 on, each a record number and a four byte key prefix. The five keys go in
    // already sorted, so entry k names record k.
    const Damage cases[] = {
        {"index not 8 + 8n", [](auto& i, auto&) { i += "\x01\x02\x03"; }, true, "not 8 + 8n"},
        {"entry past the data file", [](auto& i, auto&) { i.replace(8, 4, u32(4000)); }, true,
         "past the end of the data file"},
        {"huge record number", [](auto& i, auto&) { i.replace(16, 4, u32(0xFFFFFFF0)); }, true,
         "past the end"},
        {"record length 0", [](auto& i, auto&) { i.replace(4, 2, u16(0)); }, false,
         "record length 0"},
        {"record length too short for the free-chain link",
         [](auto& i, auto&) { i.replace(4, 2, u16(4)); }, false, "record length 4"},
        {"record length beyond the files", [](auto& i, auto&) { i.replace(4, 2, u16(60000)); },
         true, "not a multiple"},
        {"header cut short", [](auto& i, auto&) { i.resize(6); }, false, "shorter than"},
        {"free chain loops",
         [](auto& i, auto& d) {
             // Records 3 and 4 freed, each naming the other.
             i.replace(0, 4, u32(3));
             // The head is 3, record 3 links to 4 and record 4 back to 3. Their last bytes, 63 and
             // 79, are set to 0 as for freed records, and the index is cut to 32 bytes so that
             // only records 0 to 2 still have entries.
             d.replace(3 * kR, 4, u32(4));
             d.replace(4 * kR, 4, u32(3));
             d[4 * kR - 1] = 0;
             d[5 * kR - 1] = 0;
             i.resize(8 + 3 * 8);
         },
         true, "loops"},
        {"free head names a live record", [](auto& i, auto&) { i.replace(0, 4, u32(1)); }, true,
         "named by entry"},
        {"data file cut short", [](auto&, auto& d) { d.resize(2 * kR + 5); }, true, "past the end"},
        {"entries out of order",
         [](auto& i, auto&) {
             // Whole entries are swapped, so each number keeps its own prefix and only the order
             // is wrong.
             std::string first = i.substr(8, 8);
             i.replace(8, 8, i.substr(16, 8));
             i.replace(16, 8, first);
         },
         true, "sorts before"},
        {"equal prefixes out of order",
         [](auto& i, auto& d) {
             // Five keys "alph" + e, d, c, b, a in entry order.
             for (int k = 0; k < 5; ++k) {
                 // The zero written as the sixth byte ends the new key, cutting off what is left
                 // of a longer one such as charlie. All five prefixes are equal, so the wrong
                 // order shows only in the data records.
                 d.replace(k * kR, 6, std::string("alph") + static_cast<char>('e' - k) + '\0');
                 i.replace(8 + 8 * k + 4, 4, "alph");
             }
         },
         true, "sorts before"},
        {"live record marked free", [](auto&, auto& d) { d[2 * kR - 1] = 0; }, true,
         "inUse byte 0"},
        {"prefix does not match", [](auto& i, auto&) { i[12] = 'q'; }, true, "prefix"},
        {"0xFF keys", [](auto&, auto& d) { d.replace(0, 4, "\xFF\xFF\xFF\xFF"); }, true, ""},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.name);
        testing::ScratchDirectory dir;
        const std::string base = dir.file("DAMAGED");
        {
            // The inner block ends this store's life before its files are read back and changed.
            KeyedStore store;
            ASSERT_TRUE(store.create(base, kR));
            for (const char* key : {"alpha", "bravo", "charlie", "delta", "echo"}) {
                std::string r = rec(key);
                ASSERT_TRUE(store.put(r));
            }
        }
        std::string index = readBytes(base + ".ZVI");
        std::string data = readBytes(base + ".ZVD");
        damage.apply(index, data);
        writeBytes(base + ".ZVI", index);
        writeBytes(base + ".ZVD", data);

        // The check runs before the store is opened, so it sees the damage as made and not what
        // the operations below may have changed.
        const StoreCheckResult check = checkKeyedStore(base);
        EXPECT_FALSE(check.faults.empty());
        EXPECT_TRUE(anyContains(check.faults, damage.fault))
            << ::testing::PrintToString(check.faults);

        KeyedStore store;
        ASSERT_EQ(store.open(base), damage.opens);
        if (!damage.opens) {
            continue;
        }
        // Whatever the damage, every operation ends.
        std::string r;
        // The bound of 20 ends the loop even if damage makes the store report more entries than
        // the five put in.
        for (std::uint32_t i = 0; i < 20 && store.readAt(i, r); ++i) {
        }
        // Some of these keys fall into the changed records: alphc is one of the five that share a
        // prefix, and alph is a shorter key with that same prefix.
        for (const char* key : {"alpha", "charlie", "echo", "zulu", "\xFF", "alphc", "alph"}) {
            store.find(key, r);
        }
        for (const char* key : {"foxtrot", "golf", "hotel", "aaa", "alphb", "alphz"}) {
            // The record takes the length the opened store reports, which is 60000 in one case.
            // Keys differ in length, so the resize brings each to the exact size: at 16, foxtrot
            // gives 17 bytes and is trimmed, aaa gives 13 and is padded.
            std::string put = std::string(key) + std::string(store.recordLength() - 6, '\0');
            put.resize(store.recordLength(), '\0');
            (void)store.put(put);  // a damaged store may refuse: only that it survives counts
        }
        (void)store.remove("bravo");
        (void)store.remove("zulu");
        store.count();
    }
}

TEST(KeyedStoreBadInput, LoopingFreeChainNeverHandsOutALiveSlot) {
    testing::ScratchDirectory dir;
    const std::string base = dir.file("LOOP");
    KeyedStore store;
    ASSERT_TRUE(store.create(base, kR));
    for (const char* key : {"a", "b", "c"}) {
        std::string r = rec(key);
        ASSERT_TRUE(store.put(r));
    }
    ASSERT_TRUE(store.remove("b"));
    store.close();
    // Record 1, the only free one, names itself.
    std::string data = readBytes(base + ".ZVD");
    // Record 1 starts at byte 16 and was b's. If its link were simply followed, x would get slot 1
    // and y would then get it again, overwriting x.
    data.replace(kR, 4, u32(1));
    writeBytes(base + ".ZVD", data);
    ASSERT_TRUE(store.open(base));
    for (const char* key : {"x", "y", "z"}) {
        std::string r = rec(key);
        ASSERT_TRUE(store.put(r));
    }
    store.close();
    // Both the check and the finds below are needed: the files must be consistent, and the five
    // keys must each still lead to a record.
    const auto check = checkKeyedStore(base);
    EXPECT_TRUE(check.faults.empty()) << ::testing::PrintToString(check.faults);
    ASSERT_TRUE(store.open(base));
    std::string r;
    for (const char* key : {"a", "c", "x", "y", "z"}) {
        EXPECT_TRUE(store.find(key, r)) << key;
    }
}

}  // namespace
}  // namespace zv::gateway::store
