// Fixed-width fields: a cut keeps the first bytes, a pad appends blanks, a fit
// does both, and a width of none (or less) gives nothing.
#include "common/fixed_text.h"

#include <gtest/gtest.h>

namespace zv::common {
namespace {

TEST(FixedTextTest, CutPadAndFit) {
    struct Case {
        std::string_view text;
        int width;
        std::string cut, padded, fitted;
    };
    const Case cases[] = {
        {"ACCOUNTING", 4, "ACCO", "ACCOUNTING", "ACCO"},
        {"ACCT", 4, "ACCT", "ACCT", "ACCT"},
        {"AB", 5, "AB", "AB   ", "AB   "},
        {"", 3, "", "   ", "   "},
        {"AB", 0, "", "AB", ""},
        {"AB", -2, "", "AB", ""},  // a window too small for its frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.width));
        const std::size_t size = c.width > 0 ? static_cast<std::size_t>(c.width) : 0;
        EXPECT_EQ(cutToWidth(c.text, size), c.cut);
        EXPECT_EQ(padToWidth(c.text, size), c.padded);
        EXPECT_EQ(fitToWidth(c.text, c.width), c.fitted);
    }
}

}  // namespace
}  // namespace zv::common
