// The SMF header reader: header end, header lines and field lookup, on
// tables of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gateway/inbound/smf_header.h"

namespace zv::gateway::inbound {
namespace {

using Lines = std::vector<std::string>;

TEST(HeaderEnd, EndsBehindTheFirstBlankLine) {
    struct Case {
        std::string text;
        std::size_t expected;
    } cases[] = {
        {"\x03\nTo: a\n\nbody", 9},
        {"To: a\r\n\r\nbody", 9},
        {"To: a\n  \r \nbody", 11},
        {"To: a\n\r\nbody", 8},
        {"\nbody\n", 6},              // the first line is no candidate; no later blank line
        {"To: a\nSubject: b\n", 17},  // no blank line: all header
        {std::string("To: a\n\0\0\nbody", 12), 9},  // NUL bytes count as spaces
        {"", 0},
    };
    for (auto& c : cases) {
        std::string buffer = c.text;
        EXPECT_EQ(findHeaderEnd(buffer), c.expected) << c.text;
    }
}

TEST(HeaderEnd, NulBytesOfTheHeaderBecomeSpaces) {
    std::string buffer("To: a\0b\n\nx\0y", 13);
    EXPECT_EQ(findHeaderEnd(buffer), 9u);
    EXPECT_EQ(buffer.substr(0, 9), "To: a b\n\n");
    EXPECT_EQ(buffer[10], '\0');  // the body is left alone
}

TEST(HeaderLines, SplitNormaliseAndDrop) {
    Lines lines =
        splitHeaderLines("\x03\nto:jones@SALES\r\n\r\r   \n01Subject:Hi\n cont:x\nX: y\n");
    Lines expected = {"\x03", "to: jones@SALES", "01Subject: Hi", " cont:x", "X: y"};
    EXPECT_EQ(lines, expected);
}

TEST(HeaderLines, EveryLineKeptOnlyOtherLinesCut) {
    std::string header;
    for (int i = 0; i < 1100; ++i) {
        header += "X-" + std::to_string(i) + ": v\n";
    }
    header += "   \n";  // blank lines are dropped
    HeaderLineCuts cuts;
    EXPECT_EQ(splitHeaderLines(header, &cuts).size(), 1100u);
    EXPECT_EQ(cuts.linesCut, 0u);

    // Cut lines: too long as they are, or made too long by the inserted space.
    Lines longLines =
        splitHeaderLines("Subject: " + std::string(2000, 'a') + "\nX:" + std::string(1022, 'b') +
                             "\nY: " + std::string(1020, 'c') + "\n",
                         &cuts);
    ASSERT_EQ(longLines.size(), 3u);
    EXPECT_EQ(longLines[0].size(), 1024u);
    EXPECT_EQ(longLines[1], "X: " + std::string(1021, 'b'));
    EXPECT_EQ(longLines[2].size(), 1023u);
    EXPECT_EQ(cuts.linesCut, 2u);

    // The lines of the lists, continuation lines included, are never cut.
    const std::string many = std::string(3000, 'm');
    for (const std::string field : {"To:", "send-TO:", "07Copies-to:", "Attachment:",
                                    "Attachment-name:", "Attachment-date:"}) {
        Lines list =
            splitHeaderLines(field + " " + many + "\n " + many + "\nZ: " + many + "\n", &cuts);
        ASSERT_EQ(list.size(), 3u) << field;
        EXPECT_EQ(list[0].size(), field.size() + 1 + many.size()) << field;
        EXPECT_EQ(list[1].size(), 1 + many.size()) << field;
        EXPECT_EQ(list[2].size(), 1024u) << field;
        EXPECT_EQ(cuts.linesCut, 1u) << field;
    }
}

TEST(HeaderField, DigitsAndCase) {
    Lines lines = {"\x03", "to: lower", "01Subject: numbered", "TO: second", " cont"};
    struct Case {
        const char* name;
        std::optional<std::size_t> index;
        const char* value;
    } cases[] = {
        {"To:", 1, "lower"},
        {"Subject:", 2, "numbered"},
        {"From:", std::nullopt, ""},
        {"cont", std::nullopt, ""},  // continuation lines carry no field
    };
    for (auto& c : cases) {
        EXPECT_EQ(findHeaderField(lines, c.name), c.index) << c.name;
        EXPECT_EQ(headerFieldValue(lines, c.name), c.value) << c.name;
    }
}

}  // namespace
}  // namespace zv::gateway::inbound
