// Files written aside and put in place: the target never holds part of a
// file, a work file left by a stopped run is removed by the next, one still
// held by a live writer is not; and the window in which an import is
// recognised as a repeat.
#include "sim/ccpo/file_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/ccpo/message_record.h"
#include "tests/common/temp_drive.h"

namespace zv::sim {
namespace {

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
    EXPECT_FALSE(file.publishTarget());
    EXPECT_EQ(drive.read("W/DATA.BIN"), "there first");
    {
        StagedFile dropped;
        ASSERT_TRUE(dropped.write("F:\\W\\OTHER.BIN", "never put in place"));
    }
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
    EXPECT_EQ(removeAbandonedWork("F:\\W\\"), 2);
    const std::vector<std::string> left = drive.names("W");
    EXPECT_EQ(left.size(), 3u);
    EXPECT_NE(std::find(left.begin(), left.end(), "ZVCCMAIL.$$$"), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), "EXPORT.DAT"), left.end());
    ASSERT_TRUE(live.replaceTarget());
    EXPECT_EQ(drive.read("W/CCMAIL.UND"), "being written");
}

TEST(ReimportWindow, TenMinutesEitherWay) {
    const platform::DateTime now{2026, 12, 22, 9, 15, 0};
    struct Case {
        int minuteOffset;
        bool withKey;
        bool recent;
    } cases[] = {{0, true, true},   {10, true, true},   {-10, true, true},
                 {11, true, false}, {-11, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        StoredMessage message;
        message.importKey = c.withKey ? "key" : "";
        message.importedAt = now;
        message.importedAt.minute += c.minuteOffset;  // 4 to 26: the same hour
        EXPECT_EQ(recentlyImported(message, now), c.recent)
            << c.minuteOffset << " minutes, key " << c.withKey;
    }
}

}  // namespace
}  // namespace zv::sim
