// Whole-file reads: every size across the block boundaries, the rest of a
// file from where it stands up to a limit, a read error after part of the
// bytes, and the DOS error of a failed open.
#include "common/whole_file.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/common/temp_drive.h"

namespace zv::common {
namespace {

std::string bytesOf(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 31 + i / 251);
    }
    return bytes;
}

TEST(WholeFileTest, ReadsEverySizeWhole) {
    zv::testing::TempDrive drive;
    for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 200000u}) {
        SCOPED_TRACE(size);
        drive.write("DATA.BIN", bytesOf(size));
        EXPECT_EQ(readWholeFile("F:\\DATA.BIN"), bytesOf(size));
    }
}

TEST(WholeFileTest, RestOfAnOpenFileUpToALimit) {
    zv::testing::TempDrive drive;
    const std::string bytes = bytesOf(140000);
    drive.write("DATA.BIN", bytes);
    struct Case {
        std::int64_t from;
        std::size_t limit;
        std::size_t expected;  // bytes read
    };
    const Case cases[] = {
        {0, 10, 10},       {0, 65536, 65536},
        {0, 70000, 70000}, {100000, 1000000, 40000},  // the end comes first
        {140000, 5, 0},                               // at the end
        {7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.limit));
        platform::DosFile file = platform::openFile("F:\\DATA.BIN", platform::Access::Read);
        ASSERT_TRUE(file.seek(c.from));
        EXPECT_EQ(readRest(file, c.limit),
                  bytes.substr(static_cast<std::size_t>(c.from), c.expected));
    }
}

// A read that fails after part of the bytes came gives nothing, not that
// part. The file is the process's own memory, read from a mapped page into
// an unmapped one behind it: the first read stops at the page's end, the
// next one fails.
TEST(WholeFileTest, AReadErrorAfterAPartGivesNothing) {
    zv::testing::TempDrive drive;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    char* pages = static_cast<char*>(
        ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(::munmap(pages + page, page), 0);
    std::filesystem::create_symlink("/proc/self/mem", drive.host("MEM"));
    platform::DosFile file = platform::openFile("F:\\MEM", platform::Access::Read);
    ASSERT_TRUE(file.isOpen());
    const auto at = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(pages));
    ASSERT_TRUE(file.seek(at));
    EXPECT_EQ(readRest(file, page)->size(), page) << "the mapped page alone reads whole";
    ASSERT_TRUE(file.seek(at));
    EXPECT_EQ(readRest(file, 2 * page), std::nullopt);
    ASSERT_TRUE(file.seek(at));
    EXPECT_EQ(readRest(file), std::nullopt);
    ::munmap(pages, page);
}

TEST(WholeFileTest, FailedOpenGivesNothingAndItsError) {
    zv::testing::TempDrive drive;
    int error = platform::kDosOk;
    EXPECT_EQ(readWholeFile("F:\\MISSING.BIN", platform::Sharing::DenyNone, &error), std::nullopt);
    EXPECT_EQ(error, platform::kDosFileNotFound);

    drive.write("HELD.BIN", "x");
    platform::DosFile writer = platform::openFile("F:\\HELD.BIN", platform::Access::ReadWrite,
                                                  platform::Sharing::Exclusive);
    ASSERT_TRUE(writer.isOpen());
    error = platform::kDosOk;
    EXPECT_EQ(readWholeFile("F:\\HELD.BIN", platform::Sharing::Exclusive, &error), std::nullopt);
    EXPECT_NE(error, platform::kDosOk);
    EXPECT_EQ(readWholeFile("F:\\HELD.BIN"), "x");  // a deny-none read still sees it
}

}  // namespace
}  // namespace zv::common
