// The date forms: SMF dates read and written, cc:Mail dates of the export
// file read and of the import file written.
#include "common/date_forms.h"

#include <gtest/gtest.h>

namespace zv::common {
namespace {

// Fields after the minute keep the defaults of DateTime; the forms tested here do not print them.
platform::DateTime dateOf(int year, int month, int day, int hour, int minute) {
    platform::DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    d.minute = minute;
    return d;
}

// The weekday is optional and month names are case-blind. Two-digit years turn at 80: 79 is read
// as 2079 and 80 as 1980, while 2001 is taken as written. A part that cannot be read stays 0
// without spoiling the others, so "3 Xyz 2001 7:08" loses only its month. An overlong number stops
// growing at seven digits: fourteen nines give the day 9999999.
TEST(DateForms, ReadsSmfDates) {
    struct Case {
        const char* text;
        int year, month, day, hour, minute;
    } cases[] = {
        {"Tue, 12 Jan 96 10:30:15 GMT", 1996, 1, 12, 10, 30},
        {"1 feb 79 0:05", 2079, 2, 1, 0, 5},
        {"1 Feb 80 23:59", 1980, 2, 1, 23, 59},
        {"3 Xyz 2001 7:08", 2001, 0, 3, 7, 8},
        {"garbage", 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
        {"99999999999999 Dec", 0, 12, 9999999, 0, 0},
    };
    for (auto& c : cases) {
        platform::DateTime d = parseSmfDate(c.text);
        EXPECT_EQ(d.year, c.year) << c.text;
        EXPECT_EQ(d.month, c.month) << c.text;
        EXPECT_EQ(d.day, c.day) << c.text;
        EXPECT_EQ(d.hour, c.hour) << c.text;
        EXPECT_EQ(d.minute, c.minute) << c.text;
    }
}

// Both forms cut the year to two digits, pad the minute and leave day and hour unpadded. Seconds
// are dropped, not rounded: 9:05:59 is written 9:05. On the twelve-hour clock hour 0 becomes 12
// AM, 12 stays 12 PM and 13 becomes 1 PM. Month 13 shows how the forms part on a bad month: the
// SMF form still gives a name, Jan, and the cc:Mail form prints the number.
TEST(DateForms, WritesEachForm) {
    struct Case {
        platform::DateTime date;
        const char* smf;
        const char* ccMail;
    } cases[] = {
        {dateOf(1996, 1, 12, 0, 5), "12-Jan-96 0:05", "1/12/96 12:05AM"},
        {dateOf(1996, 1, 12, 13, 30), "12-Jan-96 13:30", "1/12/96 1:30PM"},
        {dateOf(1996, 1, 12, 12, 0), "12-Jan-96 12:00", "1/12/96 12:00PM"},
        {dateOf(1996, 1, 12, 11, 59), "12-Jan-96 11:59", "1/12/96 11:59AM"},
        {dateOf(2005, 3, 4, 9, 7), "4-Mar-05 9:07", "3/4/05 9:07AM"},
        {dateOf(1996, 3, 15, 22, 30), "15-Mar-96 22:30", "3/15/96 10:30PM"},
        {platform::DateTime{2026, 3, 5, 9, 5, 59, 4}, "5-Mar-26 9:05", "3/5/26 9:05AM"},
        {dateOf(2026, 13, 5, 9, 5), "5-Jan-26 9:05", "13/5/26 9:05AM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatSmfDate(c.date), c.smf) << c.smf;
        EXPECT_EQ(formatCcMailDate(c.date), c.ccMail) << c.smf;
    }
}

// Date and time are judged apart. If month, day or year is 0 or out of range, the whole date is
// replaced by today's but the time is kept: "0/15/96 10:30AM" gives 22-Dec-26 10:30. The year 00
// counts as 0, so it falls back too. A time without AM or PM is read as AM, which makes 12:00
// midnight, and one letter P is enough for the afternoon. Hour 99 with PM stays 99, without 12
// added.
TEST(DateForms, ReadsExportDatesIntoTheSmfForm) {
    platform::DateTime today;
    today.year = 2026;
    today.month = 12;
    today.day = 22;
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
        EXPECT_EQ(formatSmfDate(readExportDate(c.text, today)), c.smf) << c.text;
    }
}

TEST(DateForms, ImportFormReadsBackAsTheSameDate) {
    // None of the dates below falls on this day, so a fallback to today would show as a
    // difference.
    const platform::DateTime today = dateOf(2026, 12, 22, 0, 0);
    for (const platform::DateTime& d :
         {dateOf(1996, 1, 12, 0, 5), dateOf(2079, 12, 31, 12, 0), dateOf(1980, 6, 1, 23, 59)}) {
        const platform::DateTime back = readExportDate(formatCcMailDate(d), today);
        EXPECT_EQ(formatSmfDate(back), formatSmfDate(d)) << formatCcMailDate(d);
        // The SMF text has only two year digits, so the full year is compared as well. 2079 and
        // 1980 are the two ends of the range that two digits can stand for.
        EXPECT_EQ(back.year, d.year) << formatCcMailDate(d);
    }
}

// From 23:59 on 28 February 1996 to midnight on 1 March is one minute plus the 1440 of the leap
// day, 1441. The year 1900 divides by 100 but not by 400 and has no leap day; 2000 divides by 400
// and has one. Dates in 1900 also lie before the epoch, so the count has to work below zero.
TEST(DateForms, MinutesBetweenDates) {
    const struct {
        platform::DateTime from, to;
        long long minutes;
    } cases[] = {
        {dateOf(1970, 1, 1, 0, 0), dateOf(1970, 1, 1, 0, 0), 0},
        {dateOf(1970, 1, 1, 0, 0), dateOf(1970, 1, 2, 1, 1), 1440 + 61},
        {dateOf(1996, 2, 28, 23, 59), dateOf(1996, 3, 1, 0, 0), 1441},    // leap year
        {dateOf(1900, 2, 28, 0, 0), dateOf(1900, 3, 1, 0, 0), 1440},      // no leap day
        {dateOf(2000, 2, 28, 0, 0), dateOf(2000, 3, 1, 0, 0), 2 * 1440},  // leap day
        {dateOf(1999, 12, 31, 23, 30), dateOf(2000, 1, 1, 0, 15), 45},
        {dateOf(2026, 1, 1, 0, 0), dateOf(2027, 1, 1, 0, 0), 365 * 1440},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(minutesSinceEpoch(c.to) - minutesSinceEpoch(c.from), c.minutes)
            << formatSmfDate(c.from) << " to " << formatSmfDate(c.to);
    }
    // The differences above would hold even if every count were off by the same amount; this fixes
    // the zero point at the start of 1970.
    EXPECT_EQ(minutesSinceEpoch(dateOf(1970, 1, 2, 0, 0)), 1440);
}

}  // namespace
}  // namespace zv::common
