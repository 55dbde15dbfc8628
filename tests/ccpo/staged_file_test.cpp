// Files written aside and put in place: the target never holds part of a
// file, a work file left by a stopped run is removed by the next, one still
// held by a live writer is not.
#include "sim/ccpo/file_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/temp_drive.h"

namespace zv::sim {
namespace {

// Follows a staged file from writing to its end: the content first goes to a numbered work file in
// the target's directory, and a second call puts it in place, either over an existing target or
// only where none exists. A staged file that is dropped, or whose publishing fails, takes its work
// file with it. The last test covers work files whose writer is gone and one whose writer is still
// alive.
TEST(StagedFile, TargetChangesOnlyWhenPutInPlace) {
    zv::testing::TempDrive drive;
    drive.write("PO/CLANDATA", "old");
    StagedFile file;
    ASSERT_TRUE(file.write("F:\\PO\\CLANDATA", "new and whole"));
    EXPECT_EQ(drive.read("PO/CLANDATA"), "old");
    EXPECT_EQ(drive.names("PO"), (std::vector<std::string>{"CCPO0000.$$$", "CLANDATA"}));
    ASSERT_TRUE(file.replaceTarget());
    EXPECT_EQ(drive.read("PO/CLANDATA"), "new and whole");
    EXPECT_EQ(drive.names("PO"), std::vector<std::string>{"CLANDATA"});
}

TEST(StagedFile, PublishNeverReplacesAndNothingIsLeftOnFailure) {
    zv::testing::TempDrive drive;
    drive.write("W/DATA.BIN", "there first");
    StagedFile file;
    ASSERT_TRUE(file.write("F:\\W\\DATA.BIN", "second"));
    const platform::DosResult published = file.publishTarget();
    EXPECT_FALSE(published);
    EXPECT_EQ(published.error(), platform::kDosFileExists);
    EXPECT_EQ(drive.read("W/DATA.BIN"), "there first");
    {
        // Leaving this block destroys the object before anything was put in place, which must
        // remove its work file.
        StagedFile dropped;
        ASSERT_TRUE(dropped.write("F:\\W\\OTHER.BIN", "never put in place"));
    }
    // The first staged file is still in scope here, so its work file must have gone when
    // publishing failed, not at destruction.
    EXPECT_EQ(drive.names("W"), std::vector<std::string>{"DATA.BIN"});
}

TEST(StagedFile, AbandonedWorkIsRemovedButNotALiveWritersOrOthers) {
    zv::testing::TempDrive drive;
    drive.write("W/CCPO0000.$$$", "left by a stopped run");
    drive.write("W/CCPO00FF.$$$", "left by a stopped run");
    drive.write("W/ZVCCMAIL.$$$", "not ours");
    drive.write("W/EXPORT.DAT", "handed over");
    StagedFile live;
    ASSERT_TRUE(live.write("F:\\W\\CCMAIL.UND", "being written"));
    // The two numbered leftovers are removed. The three files that stay are the two with other
    // names and the work file that the live writer still holds.
    EXPECT_EQ(removeAbandonedWork("F:\\W\\"), 2);
    const std::vector<std::string> left = drive.names("W");
    EXPECT_EQ(left.size(), 3u);
    EXPECT_NE(std::find(left.begin(), left.end(), "ZVCCMAIL.$$$"), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), "EXPORT.DAT"), left.end());
    // The writer can still finish, which shows that the clean-up left its work file usable.
    ASSERT_TRUE(live.replaceTarget());
    EXPECT_EQ(drive.read("W/CCMAIL.UND"), "being written");
}

}  // namespace
}  // namespace zv::sim
