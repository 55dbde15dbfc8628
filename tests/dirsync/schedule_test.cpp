// The directory-sync window test of the start-of-run block: the hours, the
// wrap past midnight, unreadable and out-of-range settings, the interim force.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/settings_file.h"
#include "gateway/control/activity_log.h"
#include "gateway/dirsync/schedule.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "tests/dirsync/dirsync_test_files.h"

namespace zv::gateway::dirsync {
namespace {

namespace fs = std::filesystem;

// The window is tested at two levels: first the bare hour comparison, then the whole start-of-run
// block reading its settings file under a fixed clock. In the second part a test writes the
// settings, runs the block at a chosen hour and looks at the window flag left in the context. The
// settings file stays between runs, so keys that the block removes are gone for the next one.
TEST(SyncWindow, Hours) {
    // Both ends belong to the window, so 8..8 is the single hour 8. A start above the end wraps
    // past midnight: 22..5 takes 23 and 4 but refuses 6.
    struct Case {
        int start, end, hour;
        bool in;
    } cases[] = {
        {0, 23, 0, true},  {0, 23, 23, true}, {22, 5, 23, true},  {22, 5, 4, true},
        {22, 5, 6, false}, {8, 8, 8, true},   {8, 8, 9, false},   {9, 17, 20, false},
        {9, 17, 9, true},  {9, 17, 17, true}, {23, 0, 12, false}, {23, 0, 0, true},
    };
    for (auto& c : cases) {
        EXPECT_EQ(isInSyncWindow(c.start, c.end, c.hour), c.in)
            << c.start << ".." << c.end << " at " << c.hour;
    }
}

class StartOfRunBlock : public ::testing::Test {
  protected:
    void SetUp() override {
        site_ = testing::freshTestDirectory("zv_schedule_");
        fs::create_directories(site_ / "PUBLIC");
        fs::create_directories(site_ / "OUT");
        context_.gatewayDirectory = site_.string() + "/";
        common::setSettingsDirectory(context_.gatewayDirectory + "PUBLIC\\");
        control::setLogGatewayDirectory(context_.gatewayDirectory);
        // Inside the window the user scan may run: a utility that finds nothing.
        fs::path utility = site_ / "PUBLIC" / "EXPORT.EXE";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete before it is made executable.
        std::ofstream(utility) << "#!/bin/sh\nexit 0\n";
        fs::permissions(utility, fs::perms::owner_all);
        context_.swapEnabled = false;
        ASSERT_TRUE(platform::changeDirectory(context_.gatewayDirectory + "PUBLIC\\"));
    }
    void TearDown() override {
        // The test clock is global; the empty function keeps the fixed hour from reaching later
        // tests.
        platform::setClockForTesting({});
        control::closeLog();
        fs::remove_all(site_);
    }
    void settings(const std::string& lines) {
        testing::writeFile(site_ / "PUBLIC" / "ZVCCMAIL.INI", lines);
    }
    std::string settingsText() { return testing::readFile(site_ / "PUBLIC" / "ZVCCMAIL.INI"); }
    bool runAt(int hour) {
        // The hour is captured by copy because the clock function stays installed after runAt
        // returns.
        platform::setClockForTesting([hour] {
            platform::DateTime t;
            t.year = 1996;
            t.month = 5;
            t.day = 18;
            t.hour = hour;
            return t;
        });
        context_.inWindow = !context_.inWindow;  // the block must set it either way
        runStartOfRunBlock(context_);
        return context_.inWindow;
    }
    fs::path site_;
    control::RunContext context_;
};

TEST_F(StartOfRunBlock, SettingsDecideTheWindow) {
    struct Case {
        const char* lines;
        int hour;
        bool in;
    } cases[] = {
        {"", 3, true},  // defaults 0..23
        {"Dir-Sync-Start=22\r\nDir-Sync-End=5\r\n", 23, true},
        {"Dir-Sync-Start=22\r\nDir-Sync-End=5\r\n", 6, false},
        {"Dir-Sync-Start=-1\r\nDir-Sync-End=5\r\n", 22, false},  // -1 counts as 23
        {"Dir-Sync-Start=-1\r\nDir-Sync-End=5\r\n", 23, true},
        {"Dir-Sync-Start=abc\r\nDir-Sync-End=2\r\n", 0, true},  // letters count as 0
        {"Dir-Sync-Start=abc\r\nDir-Sync-End=2\r\n", 3, false},
        {"Dir-Sync-Start=9\r\nDir-Sync-End=99\r\n", 23, true},  // 99 counts as 23
    };
    for (auto& c : cases) {
        settings(c.lines);
        EXPECT_EQ(runAt(c.hour), c.in) << c.lines << " at " << c.hour;
    }
}

TEST_F(StartOfRunBlock, InterimForceOpensTheWindowAndClearsItsKeys) {
    // Hour 20 lies outside 9..17, so only the force key can open the window. The last scan was at
    // 22 on the 17th, 22 hours before the run.
    settings(
        "Dir-Sync-Start=9\r\nDir-Sync-End=17\r\nForce-Interim-Dir-Sync=y\r\n"
        "cc:Mail-Last-User-Scan=1996-5-17-22\r\n");
    EXPECT_TRUE(runAt(20));
    std::string text = settingsText();
    EXPECT_EQ(text.find("Force-Interim-Dir-Sync"), std::string::npos) << text;
    EXPECT_EQ(text.find("1996-5-17-22"), std::string::npos) << text;  // the scan was due
    EXPECT_FALSE(runAt(20));                                          // for that one run only

    // The key's presence is not enough; with N the hours decide again.
    settings("Dir-Sync-Start=9\r\nDir-Sync-End=17\r\nForce-Interim-Dir-Sync=N\r\n");
    EXPECT_FALSE(runAt(20));
}

}  // namespace
}  // namespace zv::gateway::dirsync
