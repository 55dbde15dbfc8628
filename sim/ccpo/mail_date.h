// Dates as the post office's files carry them: the cc:Mail text form
// "M/D/YY H:MMAM" of the import and export files, and the "YYYY-MM-DD HH:MM"
// form that the message store keeps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/date_forms.h"
#include "platform/clock.h"

namespace zv::sim {

// "12/22/26 2:34PM": the cc:Mail form the gateway writes into the import
// file, month, day, year modulo 100, hour on the 12-hour clock.
using common::formatCcMailDate;
// Month, day, year, hour and minute as runs of digits, then AM or PM. A
// two-digit year below 80 is 20YY, otherwise 19YY. None when a field is out
// of range or missing.
std::optional<platform::DateTime> parseCcMailDate(std::string_view text);

// Minutes since 1 January 1970 (proleptic Gregorian calendar), for distances
// between two dates.
using common::minutesSinceEpoch;

std::string formatStoreDate(const platform::DateTime& when);
std::optional<platform::DateTime> parseStoreDate(std::string_view text);

}  // namespace zv::sim
