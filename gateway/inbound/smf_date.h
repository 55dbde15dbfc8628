// The date of an SMF message or attachment: "Tue, 12 Jan 96 10:30" and the
// like, read as day, month name, year, hour and minute (seconds and time
// zones are not read). Missing parts are 0.
#pragma once

#include <string>
#include <string_view>

namespace zv::gateway::inbound {

struct SmfDate {
    int year = 0;   // four digits; a two-digit year above 79 is 19xx, else 20xx
    int month = 0;  // 1..12, 0 when the month name is not recognised
    int day = 0;
    int hour = 0;
    int minute = 0;
};

SmfDate parseSmfDate(std::string_view text);

// True when every part lies in its calendar range (day 1..31, month 1..12,
// hour 0..23, minute 0..59).
bool isPlausibleDate(const SmfDate& date);

// The import file's date text: "%d/%d/%02d %d:%02d%s" of month, day, year
// modulo 100, hour on the 12-hour clock, minute and AM or PM.
std::string formatImportDate(const SmfDate& date);

}  // namespace zv::gateway::inbound
