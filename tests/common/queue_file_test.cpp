// Queue files: a peer sees only whole files under their final names; work
// files of a writer that stopped are removed; the run lock admits one holder.
#include "common/queue_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/run_lock.h"
#include "tests/common/temp_drive.h"

namespace zv::common {
namespace {

// The bytes go into a work file, the name plus .$$$, and commit gives it the final name. A peer
// that skips .$$$ names thus never meets the half-written state listed between the two writes.
TEST(QueueFileTest, FinalNameAppearsOnlyAtCommit) {
    zv::testing::TempDrive drive;
    std::filesystem::create_directories(drive.host("IN"));
    QueueFileWriter writer;
    ASSERT_TRUE(writer.create("F:\\IN\\"));
    ASSERT_TRUE(writer.file().write("half"));
    EXPECT_EQ(drive.names("IN"), std::vector<std::string>{writer.name() + ".$$$"});
    EXPECT_EQ(writer.name().size(), 8u);
    ASSERT_TRUE(writer.file().write(" and the rest"));
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(drive.names("IN"), std::vector<std::string>{writer.name()});
    EXPECT_EQ(drive.read("IN/" + writer.name()), "half and the rest");
    EXPECT_EQ(writer.path(), "F:\\IN\\" + writer.name());
}

TEST(QueueFileTest, UncommittedWorkGoesAway) {
    zv::testing::TempDrive drive;
    std::filesystem::create_directories(drive.host("IN"));
    {
        // The inner block ends without a commit, so the destructor has to remove the work file.
        QueueFileWriter dropped;
        ASSERT_TRUE(dropped.create("F:\\IN\\"));
        ASSERT_TRUE(dropped.file().write("never finished"));
    }
    QueueFileWriter abandoned;
    ASSERT_TRUE(abandoned.create("F:\\IN\\"));
    abandoned.abandon();
    // Once abandoned, a writer has no file left to rename, so commit reports failure and makes
    // nothing.
    EXPECT_FALSE(abandoned.commit());
    EXPECT_TRUE(drive.names("IN").empty());
}

TEST(QueueFileTest, WriteQueueFileAndStaleWork) {
    zv::testing::TempDrive drive;
    std::filesystem::create_directories(drive.host("IN"));
    const std::string name = writeQueueFile("F:\\IN\\", "whole message");
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(drive.read("IN/" + name), "whole message");
    // What a killed writer leaves: work files; other names are not touched.
    drive.write("IN/0000ABCD.$$$", "partial");
    // An empty work file counts as stale too, which makes the two removals expected below.
    drive.write("IN/0000ABCE.$$$", "");
    drive.write("IN/0000ABCF.TXT", "someone else's");
    EXPECT_EQ(removeStaleQueueWork("F:\\IN\\"), 2);
    // The lists are compared in order, so this also expects the generated name to sort after
    // 0000ABCF.TXT.
    EXPECT_EQ(drive.names("IN"), (std::vector<std::string>{"0000ABCF.TXT", name}));
    // No directory: nothing made, no work file anywhere.
    int error = 0;
    // An empty name is the sign of failure; the reason comes back through the optional pointer.
    EXPECT_TRUE(writeQueueFile("F:\\NOWHERE\\", "x", &error).empty());
    EXPECT_NE(error, 0);
}

// Both locks live in one process and the second is still refused, so the lock belongs to the
// object and not to the process.
TEST(RunLockTest, OneHolderAtATime) {
    zv::testing::TempDrive drive;
    std::filesystem::create_directories(drive.host("PUBLIC"));
    GatewayRunLock first;
    GatewayRunLock second;
    ASSERT_EQ(first.take("F:\\PUBLIC\\"), RunLockOutcome::Taken);
    EXPECT_EQ(second.take("F:\\PUBLIC\\"), RunLockOutcome::HeldElsewhere);
    first.release();
    // A refused take leaves the object usable: the same lock succeeds once the holder lets go.
    EXPECT_EQ(second.take("F:\\PUBLIC\\"), RunLockOutcome::Taken);
    // The second lock is still held at this point, so the directory shows no lock file even while
    // the lock is in use.
    EXPECT_TRUE(drive.names("PUBLIC").empty());  // no lock file left
    int error = 0;
    GatewayRunLock missing;
    // A missing directory is Failed and not HeldElsewhere, so a caller can tell an error from
    // another run in progress.
    EXPECT_EQ(missing.take("F:\\GONE\\", &error), RunLockOutcome::Failed);
    EXPECT_NE(error, 0);
}

}  // namespace
}  // namespace zv::common
