// The schedule's due tests: the user scan's hours since the last scan, and
// the full updates' day names, "Day", "Never", force and last-run date; then
// the end-of-run block writing back its dates and clearing its force keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/settings_file.h"
#include "gateway/control/activity_log.h"
#include "gateway/dirsync/schedule.h"
#include "gateway/dirsync/schedule_due.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "tests/dirsync/dirsync_test_files.h"

namespace zv::gateway::dirsync {
namespace {

namespace fs = std::filesystem;

platform::DateTime at(int year, int month, int day, int hour, int weekday = 0) {
    platform::DateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.weekday = weekday;
    return t;
}

TEST(ScheduleDue, UserScanHours) {
    struct Case {
        const char* last;
        const char* frequency;
        int day, hour;
        bool due;
    } cases[] = {
        {"", "1", 18, 1, true},
        {"1996-5-17-22", "4", 18, 1, false},  // 3 hours past midnight
        {"1996-5-17-22", "4", 18, 2, true},   // 4 hours
        {"1996-5-18-15", "1", 18, 10, true},  // clock set back
        {"1996-5-18-10", "1", 18, 10, false},
        {"1996-5-18-10", "1", 18, 11, true},
        {"1996-5-18-10", "0", 18, 11, true},   // 0 counts as 1
        {"1996-5-18-10", "0", 18, 10, false},  // and an hour has not passed
        {"1996-5-18-10", "abc", 18, 11, true},
        {"1996-5-18-10", "24", 18, 23, false},
        {"1996-5-10-23", "30", 18, 0, false},  // a week old adds only 24 hours
        {"1996-5-10-23", "24", 18, 23, true},
        {"15", "2", 18, 0, true},  // no date part: another day
        {"1996-5-18-99999999999999999999", "1", 18, 3, true},
        {"1996-5-18-3", "99999999999999999999", 18, 4, false},
        {"1996-5-18-3", "-5", 18, 3, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isUserScanDue(c.last, c.frequency, at(1996, 5, c.day, c.hour)), c.due)
            << c.last << " every " << c.frequency << " at " << c.day << " " << c.hour;
    }
}

TEST(ScheduleDue, FullUpdateDays) {
    const platform::DateTime sunday = at(1996, 5, 19, 8, 0);
    const platform::DateTime monday = at(1996, 5, 20, 8, 1);
    struct Case {
        const char* frequency;
        bool forced;
        const char* lastRun;
        const platform::DateTime& now;
        bool due;
    } cases[] = {
        {"Sunday", false, "", sunday, true},
        {"sunday", false, "", monday, false},
        {"MONDAY", false, "1996-5-13", monday, true},
        {"Monday", false, "1996-5-20", monday, false},  // already ran today
        {"Monday", true, "1996-5-20", monday, true},    // unless forced
        {"Day", false, "1996-5-19", monday, true},
        {"Day", false, "1996-5-20", monday, false},
        {"daily", false, "", sunday, true},  // no name: every day
        {"Never", false, "", sunday, false},
        {"never", true, "", sunday, true},
        {"", false, "", sunday, false},
        {"", true, "", sunday, true},
        {"Saturday", false, "", at(1996, 5, 25, 0, 6), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isFullUpdateDue(c.frequency, c.forced, c.lastRun, c.now), c.due)
            << c.frequency << (c.forced ? " forced" : "") << " last " << c.lastRun;
    }
    EXPECT_EQ(frequencyDayIndex("Wednesday"), 3);
    EXPECT_EQ(frequencyDayIndex("Days"), 7);
    EXPECT_EQ(scheduleDate(at(1996, 5, 7, 14)), "1996-5-7");
    EXPECT_EQ(scheduleHour(at(1996, 5, 7, 14)), "1996-5-7-14");
}

class EndOfRunBlock : public ::testing::Test {
  protected:
    void SetUp() override {
        site_ = testing::freshTestDirectory("zv_schedule_end_");
        fs::create_directories(site_ / "PUBLIC");
        context_.gatewayDirectory = site_.string() + "/";
        common::setSettingsDirectory(context_.gatewayDirectory + "PUBLIC\\");
        control::setLogGatewayDirectory(context_.gatewayDirectory);
        context_.swapEnabled = false;
        ASSERT_TRUE(platform::changeDirectory(context_.gatewayDirectory + "PUBLIC\\"));
    }
    void TearDown() override {
        platform::setClockForTesting({});
        control::closeLog();
        fs::remove_all(site_);
    }
    std::string file(const char* name) { return testing::readFile(site_ / "PUBLIC" / name); }
    void runOn(const platform::DateTime& when, const std::string& settings) {
        testing::writeFile(site_ / "PUBLIC" / "ZVCCMAIL.INI", settings);
        fs::remove(site_ / "PUBLIC" / "ZVCCMAIL.LOG");
        control::closeLog();
        platform::setClockForTesting([when] { return when; });
        runEndOfRunBlock(context_);
    }
    fs::path site_;
    control::RunContext context_;
};

TEST_F(EndOfRunBlock, WritesItsDatesAndClearsForcesAfterTheWork) {
    const platform::DateTime monday = at(1996, 5, 20, 8, 1);
    runOn(monday, "cc:Mail-Dir-Sync-Frequency=Monday\r\ncc:Mail-Force-Directory-Update=Y\r\n");
    EXPECT_NE(file("ZVCCMAIL.LOG").find("Generating full directory update to cc:Mail...\n"),
              std::string::npos);
    EXPECT_EQ(file("ZVCCMAIL.INI"),
              "cc:Mail-Dir-Sync-Frequency=Monday\r\ncc:Mail-Last-Directory-Update=1996-5-20\r\n");

    // Off: no update even when forced, and the force stays for later.
    runOn(monday, "cc:Mail-Dir-Sync-Active=No\r\ncc:Mail-Force-Directory-Update=Y\r\n");
    EXPECT_EQ(file("ZVCCMAIL.LOG").find("Generating"), std::string::npos);
    EXPECT_EQ(file("ZVCCMAIL.INI"),
              "cc:Mail-Dir-Sync-Active=No\r\ncc:Mail-Force-Directory-Update=Y\r\n");

    // The default day is Sunday; on other days nothing runs or is written.
    runOn(monday, "");
    EXPECT_EQ(file("ZVCCMAIL.INI"), "");
    runOn(at(1996, 5, 19, 8, 0), "");
    EXPECT_EQ(file("ZVCCMAIL.INI"), "cc:Mail-Last-Directory-Update=1996-5-19\r\n");

    // The SMF-71 update on "Never" with its force key: runs, dated, cleared.
    runOn(monday,
          "SMF71-Dir-Sync-Frequency=Never\r\nSMF71-Force-Directory-Update=Y\r\n"
          "cc:Mail-Dir-Sync-Frequency=Never\r\n");
    EXPECT_EQ(file("ZVCCMAIL.INI"),
              "SMF71-Dir-Sync-Frequency=Never\r\ncc:Mail-Dir-Sync-Frequency=Never\r\n"
              "SMF71-Last-Directory-Update=1996-5-20\r\n");

    // The forced exchange key is cleared once the tables went out.
    runOn(monday, "cc:Mail-Dir-Sync-Frequency=Never\r\nOVRIN-Force-Directory-Update=Y\r\n");
    EXPECT_EQ(file("ZVCCMAIL.INI"), "cc:Mail-Dir-Sync-Frequency=Never\r\n");
}

}  // namespace
}  // namespace zv::gateway::dirsync
