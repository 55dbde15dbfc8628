// The ASCII case rules: only ASCII letters fold, and the two case-blind
// orders part at the bytes between 'Z' and 'a'.
#include "platform/ascii_case.h"

#include <gtest/gtest.h>

namespace zv::platform {
namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(AsciiCase, FoldsAsciiLettersOnly) {
    EXPECT_EQ(upperAscii("ccMail-\xe9z[_]"), "CCMAIL-\xe9Z[_]");
    EXPECT_EQ(lowerAscii("CCMail-\xc9Z[_]"), "ccmail-\xc9z[_]");
    EXPECT_EQ(upperAscii('`'), '`');
    EXPECT_EQ(lowerAscii('@'), '@');
}

TEST(AsciiCase, EqualityPrefixAndSearchIgnoreCase) {
    struct Case {
        std::string_view text, other;
        bool equal, prefix;
        std::size_t found;
    };
    constexpr auto npos = std::string_view::npos;
    const Case cases[] = {
        {"Sunday", "SUNDAY", true, true, 0},
        {"Sunday", "SUNDAYS", false, false, npos},
        {"cc:mail-path=x", "cc:Mail-Path", false, true, 0},
        {"cc:", "cc:Mail", false, false, npos},
        {"To: Bob AT Sales", "at", false, false, 8},
        {"\xe9", "\xc9", false, false, npos},  // not ASCII: no fold
        {"[x]", "{X}", false, false, npos},    // brackets are not letters
        {"", "", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.other));
        EXPECT_EQ(equalsIgnoreCaseAscii(c.text, c.other), c.equal);
        EXPECT_EQ(startsWithIgnoreCaseAscii(c.text, c.other), c.prefix);
        EXPECT_EQ(findIgnoreCaseAscii(c.text, c.other), c.found);
    }
    EXPECT_EQ(findIgnoreCaseAscii("at AT at", "at", 1), 3u);
    EXPECT_EQ(findIgnoreCaseAscii("at", "at", 3), npos);
}

TEST(AsciiCase, UpperAndLowerFoldedOrders) {
    struct Case {
        std::string_view a, b;
        int upper, lower;  // signs of compareUpperFolded and compareLowerFolded
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"abc", "ABC", 0, 0},           // equal but for case
        {"ab", "abc", -1, -1},          // a start sorts first
        {"A_", "AB", 1, -1},            // '_' after the capitals, before the small letters
        {"a`", "AZ", 1, -1},            // so does '`'
        {"a@", "Az", -1, -1},           // '@' is below the letters either way
        {"\xe9", "a", 1, 1},            // bytes compare as unsigned
        {"ab\0x"sv, "ab\0y"sv, -1, 0},  // a NUL ends the text only in the lower-folded order
        {"ab"sv, "ab\0"sv, -1, 0},      // likewise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        EXPECT_EQ(sign(compareUpperFolded(c.a, c.b)), c.upper);
        EXPECT_EQ(sign(compareUpperFolded(c.b, c.a)), -c.upper);
        EXPECT_EQ(sign(compareLowerFolded(c.a, c.b, 16)), c.lower);
        EXPECT_EQ(sign(compareLowerFolded(c.b, c.a, 16)), -c.lower);
    }
    EXPECT_EQ(compareLowerFolded("abcX", "ABCy", 3), 0);  // only the first `limit` bytes
    EXPECT_LT(compareLowerFolded("abcX", "ABCy", 4), 0);
}

}  // namespace
}  // namespace zv::platform
