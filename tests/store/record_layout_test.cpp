// The host user store and SMF-71 store records, byte for byte.
#include <gtest/gtest.h>

#include "gateway/store/host_user_store.h"
#include "gateway/store/smf71_user_store.h"

namespace zv::gateway::store {
namespace {

// Encodes a record of each of the two user stores, compares it with bytes placed by hand at fixed
// offsets, and decodes it again. Names are padded with zeros and the last two bytes are flags.
// Both tests also encode names that are too long, to show where they are cut.
TEST(HostUserRecordLayout, ExactBytesAndRoundTrip) {
    const std::string bytes = encodeHostUserRecord({"Smith, John", "JSmith", true, true});
    std::string expected(138, '\0');
    expected.replace(0, 11, "Smith, John");
    expected.replace(127, 6, "JSmith");
    expected[136] = 1;
    expected[137] = 1;
    EXPECT_EQ(bytes, expected);
    const HostUserRecord back = decodeHostUserRecord(bytes);
    EXPECT_EQ(back.fullName, "Smith, John");
    EXPECT_EQ(back.shortName, "JSmith");
    EXPECT_TRUE(back.seen);
    EXPECT_TRUE(back.inUse);

    // The full name has bytes 0-126 and the short name bytes 127-135. One byte of each is kept for
    // the closing zero, which leaves 126 and 8 characters.
    const std::string cut = encodeHostUserRecord({std::string(200, 'f'), "ABCDEFGHIJ"});
    EXPECT_EQ(decodeHostUserRecord(cut).fullName, std::string(126, 'f'));
    EXPECT_EQ(decodeHostUserRecord(cut).shortName, "ABCDEFGH");
    EXPECT_EQ(cut[126], 0);
    EXPECT_EQ(cut[135], 0);
    // A short view reads as zero past its end.
    EXPECT_EQ(decodeHostUserRecord("Jones").fullName, "Jones");
    EXPECT_FALSE(decodeHostUserRecord("Jones").inUse);
}

TEST(Smf71RecordLayout, ExactBytesAndRoundTrip) {
    const std::string bytes = encodeSmf71UserRecord({"Ann Lee@SALES", "Lee, Ann", true, true});
    std::string expected(288, '\0');
    expected.replace(0, 13, "Ann Lee@SALES");
    expected.replace(255, 8, "Lee, Ann");
    expected[286] = 1;
    expected[287] = 1;
    EXPECT_EQ(bytes, expected);
    const Smf71UserRecord back = decodeSmf71UserRecord(bytes);
    EXPECT_EQ(back.smfName, "Ann Lee@SALES");
    EXPECT_EQ(back.fullName, "Lee, Ann");
    EXPECT_TRUE(back.removalMark);
    // The full name runs from 255 to 285, 31 bytes with its zero, so 30 of the 40 characters
    // remain.
    EXPECT_EQ(decodeSmf71UserRecord(encodeSmf71UserRecord({"x", std::string(40, 'n')})).fullName,
              std::string(30, 'n'));
}

}  // namespace
}  // namespace zv::gateway::store
