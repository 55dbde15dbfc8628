// cc:Mail date texts to SMF dates.
#include "gateway/outbound/export_date.h"

#include <gtest/gtest.h>

namespace zv::gateway::outbound {
namespace {

TEST(ExportDateTest, ConvertsTheCcMailForm) {
    // This fixed day takes the place of a date that cannot be used, so the expected texts do not
    // depend on the clock.
    platform::DateTime today;
    today.year = 2026;
    today.month = 12;
    today.day = 22;
    // Date and time are converted apart from each other: "0/15/96 10:30AM" has no valid month and
    // takes today's date, yet keeps 10:30. Year 0 counts as no date, hour 12 without PM becomes 0,
    // and time digits out of range pass through unchanged, as 99:99 shows.
    const struct {
        std::string text, smf;
    } cases[] = {
        {"3/15/96 10:30PM", "15-Mar-96 22:30"},
        {"3/5/1996 9:05AM", "5-Mar-96 9:05"},
        {"12/31/99 12:05AM", "31-Dec-99 0:05"},
        {"12/31/99 12:05PM", "31-Dec-99 12:05"},
        {"1/1/01 12:00", "1-Jan-01 0:00"},
        {"1/1/00 9:00", "22-Dec-26 9:00"},
        {"1/1/2005 11:59 pm", "1-Jan-05 23:59"},
        {"2/3/04 7:08 a.m.", "3-Feb-04 7:08"},
        {"Tue 6/7/08 1:02P", "7-Jun-08 13:02"},
        {"3/15/96", "15-Mar-96 0:00"},
        {"", "22-Dec-26 0:00"},
        {"garbage", "22-Dec-26 0:00"},
        {"0/15/96 10:30AM", "22-Dec-26 10:30"},
        {"13/15/96 10:30AM", "22-Dec-26 10:30"},
        {"99999999999999999999/1/1 1:1", "22-Dec-26 1:01"},
        {"3/0/96 1:00PM", "22-Dec-26 13:00"},
        {"3/15/0 1:00PM", "22-Dec-26 13:00"},
        {"3/15/96 99:99PM", "15-Mar-96 99:99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertExportDate(c.text, today), c.smf) << c.text;
    }
}

}  // namespace
}  // namespace zv::gateway::outbound
