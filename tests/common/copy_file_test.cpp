// copyFile: the bytes, the date and time and the executable bits; DOS errors.
#include "common/copy_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos_file.h"
#include "tests/common/temp_drive.h"

namespace zv::common {
namespace {

// The source gets bytes, permissions and a date of its own before the copy, so each of the three
// checks at the end would differ if copyFile left that part out.
TEST(CopyFileTest, CopiesBytesStampAndExecutableBits) {
    zv::testing::TempDrive drive;
    std::string bytes;
    for (int i = 0; i < 10000; ++i) {
        // The cast keeps the low eight bits. Since 7 is odd, 256 steps run through every byte
        // value once, so NUL, CR, LF and 1Ah are all in the file and a copy in text mode would
        // show.
        bytes += static_cast<char>(i * 7);
    }
    drive.write("SRC/IMPORT.EXE", bytes);
    std::filesystem::permissions(drive.host("SRC/IMPORT.EXE"), std::filesystem::perms(0755));
    platform::DateTime when{2023, 3, 5, 10, 20, 30, 0};
    ASSERT_TRUE(platform::setFileDateTime("F:\\SRC\\IMPORT.EXE", when));
    // copyFile does not make the target's directory: the last test gets a path error for a missing
    // one.
    std::filesystem::create_directories(drive.host("DST"));

    ASSERT_TRUE(copyFile("F:\\SRC\\IMPORT.EXE", "F:\\DST\\IMPORT.EXE"));
    EXPECT_EQ(drive.read("DST/IMPORT.EXE"), bytes);
    EXPECT_EQ(platform::fileStamp("F:\\DST\\IMPORT.EXE"),
              platform::fileStamp("F:\\SRC\\IMPORT.EXE"));
    EXPECT_TRUE(platform::isExecutable("F:\\DST\\IMPORT.EXE"));

    // Over an existing, longer target: truncated to the source.
    drive.write("DST/SHORT", std::string(20000, 'x'));
    drive.write("SRC/SHORT", "abc");
    ASSERT_TRUE(copyFile("F:\\SRC\\SHORT", "F:\\DST\\SHORT"));
    EXPECT_EQ(drive.read("DST/SHORT"), "abc");
}

TEST(CopyFileTest, FileCopiedOntoItselfIsKept) {
    zv::testing::TempDrive drive;
    drive.write("PUBLIC/ZVCCIN.EXE", "program");
    // Both names lead to one file, as the drive's names are case-blind. Creating the target first
    // would truncate the source before it was read.
    EXPECT_TRUE(copyFile("F:\\PUBLIC\\ZVCCIN.EXE", "f:\\public\\zvccin.exe"));
    EXPECT_EQ(drive.read("PUBLIC/ZVCCIN.EXE"), "program");
}

TEST(CopyFileTest, ReportsTheDosError) {
    zv::testing::TempDrive drive;
    EXPECT_EQ(copyFile("F:\\NONE", "F:\\OUT").error(), platform::kDosFileNotFound);
    // A missing source must be noticed before the target is created, or an empty OUT would stay
    // behind.
    EXPECT_FALSE(drive.exists("OUT"));
    drive.write("SRC", "abc");
    // The source exists here, so the error can only come from the target side, where the directory
    // is missing.
    const platform::DosResult intoNothing = copyFile("F:\\SRC", "F:\\NODIR\\OUT");
    EXPECT_FALSE(intoNothing);
    EXPECT_EQ(intoNothing.error(), platform::kDosPathNotFound);
}

}  // namespace
}  // namespace zv::common
