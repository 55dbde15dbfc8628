// Password hashes: a known digest, no password text in the stored hash, a
// case-insensitive match and a salt that differs each time.
#include "sim/ccpo/password_hash.h"

#include <gtest/gtest.h>

#include "sim/ccpo/sha256.h"

namespace zv::sim {
namespace {

TEST(PasswordHash, KnownDigestAndCaseInsensitiveMatch) {
    const auto digest = sha256("abc");
    EXPECT_EQ(digest[0], 0xba);
    EXPECT_EQ(digest[31], 0xad);
    const std::string stored = hashPassword("Secret");
    EXPECT_EQ(stored.find("Secret"), std::string::npos);
    EXPECT_EQ(stored.find("SECRET"), std::string::npos);
    EXPECT_TRUE(passwordMatches("SECRET", stored));
    EXPECT_TRUE(passwordMatches("secret", stored));
    EXPECT_FALSE(passwordMatches("secret2", stored));
    EXPECT_FALSE(passwordMatches("", stored));
    EXPECT_NE(hashPassword("Secret"), stored);  // salted
    EXPECT_FALSE(passwordMatches("x", "garbage"));
}

}  // namespace
}  // namespace zv::sim
