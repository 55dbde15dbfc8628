// The dates the gateway reads and writes: one date type (platform::DateTime)
// and its text forms, the SMF form "15-Mar-96 22:30" and the cc:Mail form
// "3/15/96 10:30PM" of the import and export files.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace zv::common {

// "Jan" .. "Dec"; "Jan" for a month outside 1..12.
const char* monthName(int month);

// The date of an SMF message or attachment ("Tue, 12 Jan 96 10:30" and the
// like): day, month name, year, hour and minute (seconds and time zones are
// not read). Missing parts are 0, an unknown month name is month 0; a
// two-digit year above 79 is 19xx, else 20xx.
platform::DateTime parseSmfDate(std::string_view text);

// True when day, month, hour and minute lie in their calendar ranges (day
// 1..31, month 1..12, hour 0..23, minute 0..59).
bool isPlausibleDate(const platform::DateTime& date);

// "15-Mar-96 22:30": day, month name, two-digit year, hour, minute; free of
// commas so it fits an Attachment-date: list.
std::string formatSmfDate(const platform::DateTime& date);

// The cc:Mail form: "%d/%d/%02d %d:%02d%s" of month, day, year modulo 100,
// hour on the 12-hour clock, minute and AM or PM.
std::string formatCcMailDate(const platform::DateTime& date);

// A cc:Mail date as the export file gives it: month, day, year, hour and
// minute are the next five runs of digits (a missing one is 0). PM before 12
// o'clock adds 12; otherwise 12 o'clock becomes 0 (12:05AM is 0:05, 12:05PM
// stays 12:05). A date with a zero or a month above 12 is replaced by
// today's date; the time is kept.
platform::DateTime readExportDate(std::string_view text, const platform::DateTime& today);

// Minutes since 1 January 1970 (proleptic Gregorian calendar), for the
// distance between two dates.
long long minutesSinceEpoch(const platform::DateTime& when);

}  // namespace zv::common
