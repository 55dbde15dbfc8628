// The activity log: the creation line, daily rotation (day or month, not
// year) with an injected clock, bytes exactly as built, echo on standard
// output, the open-failure message that replaces a message, and held lines
// written at a flush, at the close and on an ending signal.
#include "gateway/control/activity_log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/dos_file.h"
#include "tests/common/temp_drive.h"

namespace zv::gateway::control {
namespace {

// Checks the log by the bytes in its file, its backup and the captured standard output. The log is
// driven by free functions whose state outlives a fixture, so each test starts with a fixed clock
// and a known gateway directory and ends with the log closed. The first message opens the file,
// and the creation line, the rotation and the open error are settled at that moment. Later
// messages are appended, either at once or when held lines are written out.
class ActivityLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(drive.host("GATE/PUBLIC"));
        setLogGatewayDirectory("F:\\GATE\\");
        setToday({2024, 3, 5, 9, 7, 3, 2});
    }
    // The log is closed while its temporary drive still exists, because the drive member is
    // destroyed only after TearDown. An empty function then replaces the injected clock.
    void TearDown() override {
        closeLog();
        platform::setClockForTesting({});
    }
    void setToday(platform::DateTime when) {
        // Captured by value, because the clock is read long after this call has returned.
        platform::setClockForTesting([when] { return when; });
    }
    void oldLog(const std::string& bytes, platform::DateTime written) {
        drive.write("GATE/PUBLIC/ZVCCMAIL.LOG", bytes);
        // The date is set after the bytes, since writing the file would stamp it anew.
        ASSERT_TRUE(platform::setFileDateTime("F:\\GATE\\PUBLIC\\ZVCCMAIL.LOG", written));
    }
    std::string log() const { return drive.read("GATE/PUBLIC/ZVCCMAIL.LOG"); }
    std::string backup() const { return drive.read("GATE/PUBLIC/ZVCCMAIL.BAK"); }

    zv::testing::TempDrive drive;
};

// Hour, month and day have no leading zero, minutes and seconds do. This line ends in CR LF, while
// messages keep the ending they were given.
const char kCreated[] = "Log file created at 9:07:03 on 3-5-2024.\r\n";

TEST_F(ActivityLogTest, FirstMessageCreatesTheLogAndEchoes) {
    ::testing::internal::CaptureStdout();
    // Without a line end here, the next message continues the same line of the file.
    logMessage("-----");
    logPrintf("%s returned error %d (%Xh)\n", "IMPORT", 3, 3u);
    logMessage("-----\n");
    logMessage("bell\a");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "-----IMPORT returned error 3 (3h)\n-----\nbell\a");
    EXPECT_EQ(log(), std::string(kCreated) + "-----IMPORT returned error 3 (3h)\n-----\nbell\a");
}

TEST_F(ActivityLogTest, HeldLinesReachTheFileAtAFlushAndAtTheClose) {
    ::testing::internal::CaptureStdout();
    logMessage("before\n");
    holdLogLines();
    logMessage("one\n");
    logPrintf("%s\n", "two");
    // Read while the log is still open: only the line logged before the holding began has arrived.
    EXPECT_EQ(log(), std::string(kCreated) + "before\n");
    flushLog();
    EXPECT_EQ(log(), std::string(kCreated) + "before\none\ntwo\n");
    logMessage("three\n");
    closeLog();
    EXPECT_EQ(log(), std::string(kCreated) + "before\none\ntwo\nthree\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "before\none\ntwo\nthree\n");
}

TEST_F(ActivityLogTest, HeldLinesReachTheFileWhenASignalEndsTheProgram) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Each signal starts without a log, so the creation line is due every time.
        std::filesystem::remove(drive.host("GATE/PUBLIC/ZVCCMAIL.LOG"));
        // The body runs in a child process, so the parent's own log stays unopened. KilledBySignal
        // asks for death by the signal itself: the held lines must be written and the signal must
        // still end the process, as a plain exit would fail.
        EXPECT_EXIT(
            {
                holdLogLines();
                logMessage("delivered\n");
                std::raise(signal);
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_EQ(log(), std::string(kCreated) + "delivered\n") << signal;
    }
}

TEST_F(ActivityLogTest, RotatesOncePerDayOrMonthButNotYear) {
    struct Case {
        const char* what;
        platform::DateTime written;
        bool rotated;
    } cases[] = {
        {"yesterday", {2024, 3, 4, 23, 0, 0, 0}, true},
        {"same day last month", {2024, 2, 5, 12, 0, 0, 0}, true},
        {"same day last year", {2023, 3, 5, 12, 0, 0, 0}, false},
        {"earlier today", {2024, 3, 5, 1, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // A known backup tells the outcomes apart: rotation replaces it with the old log,
        // otherwise it stays as it is.
        drive.write("GATE/PUBLIC/ZVCCMAIL.BAK", "older backup\n");
        oldLog("old\n", c.written);
        ::testing::internal::CaptureStdout();
        logMessage("new\n");
        ::testing::internal::GetCapturedStdout();
        // Closing makes the next case open the log again, which is when the date is tested.
        closeLog();
        if (c.rotated) {
            EXPECT_EQ(backup(), "old\n") << c.what;
            EXPECT_EQ(log(), std::string(kCreated) + "new\n") << c.what;
        } else {
            EXPECT_EQ(backup(), "older backup\n") << c.what;
            EXPECT_EQ(log(), "old\nnew\n") << c.what;
        }
    }
}

TEST_F(ActivityLogTest, RotationIsTestedOnlyWhenTheLogIsOpened) {
    ::testing::internal::CaptureStdout();
    logMessage("before midnight\n");
    setToday({2024, 3, 6, 0, 1, 0, 3});
    logMessage("after midnight\n");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log(), std::string(kCreated) + "before midnight\nafter midnight\n");
    EXPECT_FALSE(drive.exists("GATE/PUBLIC/ZVCCMAIL.BAK"));
}

TEST_F(ActivityLogTest, OpenFailureShowsOnTheConsoleOnlyAndIsRetried) {
    setLogGatewayDirectory("F:\\NOGATE\\");
    ::testing::internal::CaptureStdout();
    logMessage("first\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error opening log file:  F:\\NOGATE\\PUBLIC\\ZVCCMAIL.LOG\n\a");
    // Only the directory is added. The next message opens the log by itself, and "first" is lost
    // rather than saved up.
    std::filesystem::create_directories(drive.host("NOGATE/PUBLIC"));
    ::testing::internal::CaptureStdout();
    logMessage("second\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "second\n");
    EXPECT_EQ(drive.read("NOGATE/PUBLIC/ZVCCMAIL.LOG"), std::string(kCreated) + "second\n");
}

}  // namespace
}  // namespace zv::gateway::control
