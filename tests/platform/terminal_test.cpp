// What the console sends for a cell: PC attributes as ANSI SGR colours and
// CP437 characters as UTF-8.
#include <gtest/gtest.h>

#include "platform/terminal.h"

namespace zv::platform {
namespace {

TEST(ConsoleOutput, AttributesBecomeAnsiColours) {
    EXPECT_EQ(sgrForAttribute(0x1F), "\x1b[0;97;44m");    // bright white on blue
    EXPECT_EQ(sgrForAttribute(0x13), "\x1b[0;36;44m");    // cyan on blue
    EXPECT_EQ(sgrForAttribute(0x4E), "\x1b[0;93;41m");    // yellow on red
    EXPECT_EQ(sgrForAttribute(0x70), "\x1b[0;30;47m");    // black on white
    EXPECT_EQ(sgrForAttribute(0xCF), "\x1b[0;5;97;41m");  // blinking bright white on red
    EXPECT_EQ(sgrForAttribute(0x26), "\x1b[0;33;42m");    // brown on green
}

TEST(ConsoleOutput, Cp437GlyphsBecomeUtf8AndBack) {
    EXPECT_EQ(cp437ToUtf8(0xB0), "\u2591");
    EXPECT_EQ(cp437ToUtf8(0xC9), "\u2554");
    EXPECT_EQ(cp437ToUtf8(0xDA), "\u250c");
    EXPECT_EQ(cp437ToUtf8('A'), "A");
    EXPECT_EQ(cp437ToUtf8(0x00), " ");
    for (int byte = 1; byte < 256; ++byte) {
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<unsigned char>(byte))), byte) << byte;
    }
    EXPECT_EQ(unicodeToCp437(U'\u4e00'), std::nullopt);
}

}  // namespace
}  // namespace zv::platform
