// Line ends, long lines and positions of the EXPORT.DAT line reader.
#include "gateway/outbound/export_line_reader.h"

#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "tests/outbound/outbound_test_site.h"

namespace zv::gateway::outbound {
namespace {

// The start is the byte offset of the line in the file, the value that seek takes later. The
// defaulted comparison lets whole vectors of lines be compared.
struct Line {
    std::string text;
    std::int64_t start;
    bool operator==(const Line&) const = default;
};

// Reads to the end and checks that the loop ended there: readLine also returns false on a read
// error, which only failed() tells apart. The final position must equal the file size, so line
// ends and cut lines leave no byte uncounted.
std::vector<Line> readAll(testing::TestSite& site, const std::string& bytes) {
    site.put("PUBLIC/EXPORT.DAT", bytes);
    platform::DosFile file =
        platform::openFile(site.context.publicDirectory() + "EXPORT.DAT", platform::Access::Read);
    EXPECT_TRUE(file.isOpen());
    ExportLineReader reader(file);
    std::vector<Line> lines;
    Line line;
    while (reader.readLine(line.text, &line.start)) {
        lines.push_back(line);
    }
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(reader.position(), static_cast<std::int64_t>(bytes.size()));
    return lines;
}

TEST(ExportLineReaderTest, SplitsLinesAtEveryKindOfLineEnd) {
    // A line holds at most 149 characters, and the rest of a longer one comes back as the next
    // line: 151 characters give 149 at offset 0 and "bc" at 149. A line of exactly 149 still takes
    // its CR LF with it, so "z" starts at 151 with no empty line between.
    const std::string l149(149, 'a');
    const struct {
        std::string bytes;
        std::vector<Line> lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {{"a", 0}, {"b", 3}}},
        {"a\rb\nc", {{"a", 0}, {"b", 2}, {"c", 4}}},
        {"a\r\n\r\nb", {{"a", 0}, {"", 3}, {"b", 5}}},
        {"a\n\n\nb", {{"a", 0}, {"b", 4}}},  // LFs behind a line end belong to it
        {"a\r\rb", {{"a", 0}, {"", 2}, {"b", 3}}},
        {l149 + "\r\nz", {{l149, 0}, {"z", 151}}},
        {l149 + "bc\r\n", {{l149, 0}, {"bc", 149}}},
        {l149 + l149 + "c", {{l149, 0}, {l149, 149}, {"c", 298}}},
        {std::string("a\0b\r\n", 5), {{std::string("a\0b", 3), 0}}},
    };
    for (const auto& c : cases) {
        testing::TestSite site;
        EXPECT_EQ(readAll(site, c.bytes), c.lines) << c.bytes;
    }
}

// The starts noted in a first pass are the seek targets. The file is over 200,000 bytes long, so
// the targets lie far apart.
TEST(ExportLineReaderTest, SeeksBackToALineStartAcrossBlocks) {
    testing::TestSite site;
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
        bytes += "line " + std::to_string(i) + "\r\n";
    }
    std::vector<Line> lines = readAll(site, bytes);
    ASSERT_EQ(lines.size(), 20000u);

    platform::DosFile file =
        platform::openFile(site.context.publicDirectory() + "EXPORT.DAT", platform::Access::Read);
    ExportLineReader reader(file);
    // Jumps forward, far back and then to the last line, each on the same reader.
    for (int index : {15000, 3, 19999}) {
        ASSERT_TRUE(reader.seek(lines[index].start));
        std::string text;
        ASSERT_TRUE(reader.readLine(text));
        EXPECT_EQ(text, "line " + std::to_string(index));
    }

    // Back inside the block read last, then on through every later block;
    // and back inside the last block once the end was met.
    ExportLineReader again(file);
    std::string text;
    ASSERT_TRUE(again.readLine(text));
    ASSERT_TRUE(again.readLine(text));
    // Each pass reads on to the end of the file, so every seek after the first also has to bring
    // the reader back from the end.
    for (int index : {0, 19990, 19999, 0, 12345}) {
        ASSERT_TRUE(again.seek(lines[index].start));
        std::vector<Line> rest;
        Line line;
        while (again.readLine(line.text, &line.start)) {
            rest.push_back(line);
        }
        EXPECT_FALSE(again.failed());
        EXPECT_EQ(rest, std::vector<Line>(lines.begin() + index, lines.end())) << index;
    }
    // The end of the file is a valid target; only the read after it returns false.
    EXPECT_TRUE(again.seek(static_cast<std::int64_t>(bytes.size())));
    EXPECT_FALSE(again.readLine(text));
}

}  // namespace
}  // namespace zv::gateway::outbound
