// The gathering writer: pieces and file tails, in any mix and across the
// 64 KB piece boundary, reach the file byte for byte; a failed write or read
// shows at the finish, or at once for a writer that writes each piece at once.
#include "common/checked_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/temp_drive.h"

namespace zv::common {
namespace {

std::string pattern(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed + i % 251);
    }
    return bytes;
}

TEST(CheckedWriterTest, PiecesAndTailsReachTheFileInOrder) {
    constexpr std::size_t k64 = 65536;
    struct Case {
        const char* what;
        std::size_t head;     // put before the tail
        std::size_t source;   // size of the file whose tail is copied
        std::size_t offset;   // where the tail begins
        std::size_t trailer;  // put after the tail
    } cases[] = {
        {"small pieces, small tail", 40, 4096, 148, 2},
        {"no tail", 100, 0, 0, 7},
        {"tail fills the piece exactly", 10, k64 - 10 + 5, 5, 0},
        {"head past one piece", k64 + 3, 100, 0, 1},
        {"tail of several pieces", 1, 3 * k64 + 17, 9, k64},
        {"offset at the end", 5, 300, 300, 5},
    };
    zv::testing::TempDrive drive;
    for (const WriteTiming timing : {WriteTiming::Gathered, WriteTiming::AtOnce}) {
        for (const Case& c : cases) {
            const std::string source = pattern(c.source, 'a');
            drive.write("SOURCE", source);
            platform::DosFile in = platform::openFile("F:\\SOURCE", platform::Access::Read);
            platform::DosFile out = platform::createFile("F:\\OUT");
            ASSERT_TRUE(in.isOpen() && out.isOpen()) << c.what;
            CheckedWriter writer(out, timing);
            const std::string head = pattern(c.head, 'H');
            const std::string trailer = pattern(c.trailer, 'T');
            for (std::size_t at = 0; at < head.size(); at += 1000) {
                writer.put(std::string_view(head).substr(at, 1000));
            }
            writer.copyFrom(in, static_cast<std::int64_t>(c.offset));
            writer.put(trailer);
            EXPECT_TRUE(writer.finish()) << c.what;
            ASSERT_TRUE(out.close());
            EXPECT_EQ(drive.read("OUT"), head + source.substr(c.offset) + trailer)
                << c.what << (timing == WriteTiming::AtOnce ? ", at once" : "");
        }
    }
}

TEST(CheckedWriterTest, AFailedWriteOrReadShowsAtTheFinish) {
    zv::testing::TempDrive drive;
    drive.write("SOURCE", "text");
    {
        platform::DosFile readOnly = platform::openFile("F:\\SOURCE", platform::Access::Read);
        CheckedWriter writer(readOnly);
        writer.put("lost");
        EXPECT_TRUE(writer.ok()) << "gathered: not yet written";
        EXPECT_FALSE(writer.finish()) << "a write to a file opened for reading";
        EXPECT_FALSE(writer.ok());
    }
    {
        platform::DosFile readOnly = platform::openFile("F:\\SOURCE", platform::Access::Read);
        CheckedWriter writer(readOnly, WriteTiming::AtOnce);
        EXPECT_TRUE(writer.ok());
        writer.put("lost");
        EXPECT_FALSE(writer.ok()) << "written at once";
    }
    {
        platform::DosFile writeOnly = platform::openFile("F:\\SOURCE", platform::Access::Write);
        platform::DosFile out = platform::createFile("F:\\OUT");
        CheckedWriter writer(out);
        writer.copyFrom(writeOnly, 0);
        EXPECT_FALSE(writer.finish()) << "a read from a file opened for writing";
    }
}

}  // namespace
}  // namespace zv::common
