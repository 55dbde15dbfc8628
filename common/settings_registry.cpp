// The settings' readers. Numbers are read as C's strtol reads them (leading
// blanks and a sign allowed, unreadable text is 0) and kept in a long, so a
// huge value is clamped, never wrapped.
#include "common/settings_registry.h"

#include <cstdlib>

#include "common/settings_file.h"
#include "platform/ascii_case.h"

namespace zv::common {

namespace {

// Empty text gives false, so each caller's negation decides what an empty setting means.
bool beginsWith(const std::string& text, char upper, char lower) {
    return !text.empty() && (text[0] == upper || text[0] == lower);
}

}  // namespace

// Compares addresses, not keys: a copy of a password setting is not recognised, so pass the
// registry's own object.
bool isPassword(const Setting& setting) {
    for (const Setting* password : setting::kPasswords) {
        if (password == &setting) {
            return true;
        }
    }
    return false;
}

// The default also replaces an empty stored value, because readSetting treats that like a missing
// line.
std::string readForGateway(const Setting& setting) {
    return readSetting(setting.key, setting.gatewayDefault);
}

std::string readForConfig(const Setting& setting) {
    return readSetting(setting.key, setting.configDefault);
}

std::string readOr(const Setting& setting, const std::string& fallback) {
    return readSetting(setting.key, fallback);
}

// Clamped to 70 or 71: "99" gives 71, while "abc" reads as 0 and gives 70.
int smfVersionOf(const std::string& text) {
    const long version = std::strtol(text.c_str(), nullptr, 10);
    return version < 70 ? 70 : version > 71 ? 71 : static_cast<int>(version);
}

int readSmfVersion() {
    return smfVersionOf(readForGateway(setting::kSmfVersion));
}

// Out of range means 23, not the nearest hour: "-1" and "24" both give 23. Unreadable text reads
// as 0, which is in range and stays hour 0.
int syncHourOf(const std::string& text) {
    const long hour = std::strtol(text.c_str(), nullptr, 10);
    return hour < 0 || hour > 23 ? 23 : static_cast<int>(hour);
}

int readSyncHour(const Setting& setting) {
    return syncHourOf(readForGateway(setting));
}

// Searching backwards from position 0 tests the first character only. Just a capital Y counts
// here, unlike in readInterimSyncForced.
bool readSortByLastName() {
    return readForGateway(setting::kSortByLastName).rfind('Y', 0) == 0;
}

bool readInterimSyncForced() {
    return beginsWith(readForGateway(setting::kForceInterimDirSync), 'Y', 'y');
}

// Active unless the value begins with N or n, so an empty or unknown value leaves it on.
bool readCcMailDirSyncActive() {
    return !beginsWith(readForGateway(setting::kCcMailDirSyncActive), 'N', 'n');
}

// Any text counts as a request, even "N"; only an empty value does not.
bool readRequested(const Setting& setting) {
    return !readForGateway(setting).empty();
}

long importLifetimeDaysOf(const std::string& text) {
    char* end = nullptr;
    const long days = std::strtol(text.c_str(), &end, 10);
    // When no digits were read, end still points at the start, which tells "abc" from a real "0".
    // "abc" and "-5" fall back to the default, "0" is kept, and "30x" gives 30.
    if (end == text.c_str() || days < 0) {
        return std::strtol(setting::kImportLifetimeDays.gatewayDefault, nullptr, 10);
    }
    return days;
}

long readImportLifetimeDays() {
    return importLifetimeDaysOf(readForGateway(setting::kImportLifetimeDays));
}

const std::vector<std::string>& frequencyChoices() {
    // The order fixes the indexes frequencyChoiceIndex returns: the weekdays are 0 to 6, Day is 7
    // and Never is 8.
    static const std::vector<std::string> choices = {"Sunday",    "Monday",   "Tuesday",
                                                     "Wednesday", "Thursday", "Friday",
                                                     "Saturday",  "Day",      "Never"};
    return choices;
}

// The whole word must match, case ignored: "monday" gives 1, "Mon" gives -1.
int frequencyChoiceIndex(std::string_view text) {
    const std::vector<std::string>& choices = frequencyChoices();
    for (std::size_t index = 0; index < choices.size(); ++index) {
        if (platform::equalsIgnoreCaseAscii(text, choices[index])) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

}  // namespace zv::common
