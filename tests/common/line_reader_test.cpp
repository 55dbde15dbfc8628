// The line reader: terminators, LF skipping and the 149-byte pieces.
#include "common/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "tests/common/temp_drive.h"

namespace zv::common {
namespace {

using namespace std::string_literals;

// Each call overwrites the same T.TXT and reads it to the end, so the cases do not affect one
// another.
std::vector<std::string> linesOf(const zv::testing::TempDrive& drive, const std::string& bytes,
                                 std::size_t piece = kMaxLinePiece) {
    drive.write("T.TXT", bytes);
    platform::DosFile file = platform::openFile("F:\\T.TXT", platform::Access::Read);
    EXPECT_TRUE(file.isOpen());
    LineReader reader(file, piece);
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line)) {
        lines.push_back(line);
    }
    // readLine gives false at the end of the file, and failed() tells that end from a read error.
    EXPECT_FALSE(reader.failed());
    return lines;
}

// A CR or an LF ends a line, and an LF right after the terminator is dropped. So in "a\n\r\nb" the
// first LF ends "a", the CR ends an empty line and the last LF vanishes. Text after the last
// terminator is still a line, but a terminator at the very end adds none.
TEST(LineReaderTest, SplitsLinesByTheTableRules) {
    zv::testing::TempDrive drive;
    struct Case {
        const char* what;
        // A std::string keeps its length, so a NUL inside the bytes does not cut the case short.
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF and LF", "a\r\nb\nc", {"a", "b", "c"}},
        {"LF LF swallowed", "a\n\nb\n", {"a", "b"}},
        {"CR CR gives an empty line", "a\r\rb\r", {"a", "", "b"}},
        {"LF CR LF", "a\n\r\nb", {"a", "", "b"}},
        {"leading LFs are an empty line", "\n\nb", {"", "b"}},
        {"empty file", "", {}},
        {"NUL bytes are text", "a\0b\r\n"s, {"a\0b"s}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesOf(drive, c.bytes), c.lines) << c.what;
    }
}

TEST(LineReaderTest, LongLinesComeInPieces) {
    zv::testing::TempDrive drive;
    // A line that fills the piece exactly must not be followed by an empty one when its CR LF is
    // read.
    std::string line149(149, 'a');
    EXPECT_EQ(linesOf(drive, line149 + "\r\nz\r\n"), (std::vector<std::string>{line149, "z"}));
    std::string line200 = std::string(149, 'b') + std::string(51, 'c');
    EXPECT_EQ(linesOf(drive, line200 + "\r\n"),
              (std::vector<std::string>{std::string(149, 'b'), std::string(51, 'c')}));
    // Pieces across the reader's 4096-byte blocks.
    std::vector<std::string> lines = linesOf(drive, std::string(10000, 'd'));
    // 67 full pieces take 9983 bytes and the 68th holds the other 17. The 28th piece, bytes 4023
    // to 4171, is the first to straddle a block boundary.
    ASSERT_EQ(lines.size(), 68u);
    EXPECT_EQ(lines.back(), std::string(10000 - 67 * 149, 'd'));
    EXPECT_EQ(linesOf(drive, "abcdefg\n", 3), (std::vector<std::string>{"abc", "def", "g"}));
}

}  // namespace
}  // namespace zv::common
