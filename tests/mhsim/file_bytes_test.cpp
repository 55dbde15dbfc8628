// The stand-in's file writes: of the work files in a queue directory, those a
// stopped sender left are removed, those a live sender holds and files that
// are not queue work stay; a file replaced through its work name is whole or old;
// a write or directory that cannot be made gives its DOS error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/queue_file.h"
#include "sim/mhsim/file_bytes.h"
#include "tests/common/temp_drive.h"

namespace zv::sim {
namespace {

TEST(QueueWork, OnlyAbandonedWorkFilesGo) {
    zv::testing::TempDrive drive;
    drive.write("OUT/0000A000.$$$", "left by a stopped send");
    drive.write("OUT/0000a001.$$$", "left by a stopped send");
    drive.write("OUT/0000A002", "a finished message");
    drive.write("OUT/NOTES.$$$", "not queue work");
    drive.write("OUT/MAIL.FLG", "");
    const std::string out = drive.host("OUT").string();
    common::QueueFileWriter live;
    ASSERT_TRUE(live.create(out + "/"));
    EXPECT_EQ(removeAbandonedQueueWork(out), 2);
    EXPECT_EQ(drive.names("OUT"), (std::vector<std::string>{"0000A002", live.name() + ".$$$",
                                                            "MAIL.FLG", "NOTES.$$$"}));
    ASSERT_TRUE(live.commit());
}

TEST(QueueWork, ReplacedFileIsWholeAndNoWorkFileStays) {
    zv::testing::TempDrive drive;
    drive.write("PUBLIC/NETMGR.QUE", "old table");
    drive.write("PUBLIC/NETMGR.$$$", "part of a stopped write");
    const std::string path = drive.host("PUBLIC/NETMGR.QUE").string();
    ASSERT_TRUE(replaceFileBytes(path, "new table"));
    EXPECT_EQ(drive.read("PUBLIC/NETMGR.QUE"), "new table");
    EXPECT_EQ(drive.names("PUBLIC"), std::vector<std::string>{"NETMGR.QUE"});
}

// A failure gives the DOS error that stopped it, and leaves no work file.
TEST(QueueWork, FailuresGiveTheirDosError) {
    zv::testing::TempDrive drive;
    drive.write("PUBLIC/NETMGR.QUE", "a file, not a directory");
    const std::string file = drive.host("PUBLIC/NETMGR.QUE").string();
    EXPECT_EQ(makeDirectories(file + "/SUB").error(), platform::kDosFileExists);
    EXPECT_EQ(replaceFileBytes(drive.host("MISSING/NETDIR.TAB").string(), "x").error(),
              platform::kDosPathNotFound);
    EXPECT_TRUE(makeDirectories(drive.host("GATES/CCMAIL/OUT").string()));
    EXPECT_TRUE(makeDirectories(drive.host("GATES/CCMAIL/OUT").string())) << "already there";
    EXPECT_EQ(drive.names("PUBLIC"), std::vector<std::string>{"NETMGR.QUE"});
}

}  // namespace
}  // namespace zv::sim
