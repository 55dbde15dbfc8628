// The due tests of the directory schedule, as pure functions of the clock
// and the setting values, and the date texts the schedule writes back.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace zv::gateway::dirsync {

// "%d-%d-%d" of year, month and day (no leading zeros).
std::string scheduleDate(const platform::DateTime& when);
// "%d-%d-%d-%d" of year, month, day and hour.
std::string scheduleHour(const platform::DateTime& when);

// The user scan is due when `lastScan` (cc:Mail-Last-User-Scan) is empty, or
// when the hours since it reach `frequency` (cc:Mail-User-Scan-Frequency; 0
// and unreadable text count as 1), or when it lies later the same day.
bool isUserScanDue(std::string_view lastScan, std::string_view frequency,
                   const platform::DateTime& now);

// The day index of a frequency value: 0 (Sunday) to 6 (Saturday), 7 for "Day"
// and for anything that matches no day name.
int frequencyDayIndex(std::string_view frequency);
// A full update with this frequency, force and last-run date: due on its day
// (every day for index 7) unless it already ran today, always when forced,
// never for an empty value or "Never" unless forced.
bool isFullUpdateDue(std::string_view frequency, bool forced, std::string_view lastRun,
                     const platform::DateTime& now);

}  // namespace zv::gateway::dirsync
