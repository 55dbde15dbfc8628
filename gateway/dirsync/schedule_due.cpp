// The schedule's due tests. Numbers in settings are read as C's strtol does
// (unreadable text is 0) and kept in a wide type, so no setting can overflow
// the hour arithmetic.
#include "gateway/dirsync/schedule_due.h"

#include <cstdio>
#include <cstdlib>

#include "common/settings_registry.h"
#include "platform/ascii_case.h"

namespace zv::gateway::dirsync {

namespace {

long long readNumber(std::string_view text) {
    const std::string copy(text);
    return std::strtoll(copy.c_str(), nullptr, 10);
}

}  // namespace

std::string scheduleDate(const platform::DateTime& when) {
    char text[40];
    std::snprintf(text, sizeof text, "%d-%d-%d", when.year, when.month, when.day);
    return text;
}

std::string scheduleHour(const platform::DateTime& when) {
    char text[48];
    std::snprintf(text, sizeof text, "%d-%d-%d-%d", when.year, when.month, when.day, when.hour);
    return text;
}

bool isUserScanDue(std::string_view lastScan, std::string_view frequency,
                   const platform::DateTime& now) {
    if (lastScan.empty()) {
        return true;
    }
    const std::size_t hyphen = lastScan.rfind('-');
    std::string_view datePart;
    std::string_view hourPart = lastScan;
    if (hyphen != std::string_view::npos) {
        datePart = lastScan.substr(0, hyphen);
        hourPart = lastScan.substr(hyphen + 1);
    }
    long long lastHour = readNumber(hourPart);
    // Any hour outside the day makes the elapsed time negative or huge; both
    // already decide the test, so the value is only kept from overflowing.
    lastHour = lastHour < -1000 ? -1000 : lastHour > 1000 ? 1000 : lastHour;
    long long elapsed = now.hour - lastHour;
    if (datePart != scheduleDate(now)) {
        elapsed += 24;
    }
    long long every = readNumber(frequency);
    if (every == 0) {
        every = 1;
    }
    return elapsed < 0 || elapsed >= every;
}

int frequencyDayIndex(std::string_view frequency) {
    const int index = common::frequencyChoiceIndex(frequency);
    return index >= 0 && index < 7 ? index : 7;
}

bool isFullUpdateDue(std::string_view frequency, bool forced, std::string_view lastRun,
                     const platform::DateTime& now) {
    if (forced) {
        return true;
    }
    if (frequency.empty() || platform::equalsIgnoreCaseAscii(frequency, "Never")) {
        return false;
    }
    const int index = frequencyDayIndex(frequency);
    if (index != 7 && index != now.weekday) {
        return false;
    }
    return !platform::equalsIgnoreCaseAscii(lastRun, scheduleDate(now));
}

}  // namespace zv::gateway::dirsync
