// Date conversion from the cc:Mail form ("3/15/96 10:30PM") to the SMF form
// ("15-Mar-96 22:30"), for the "Date:" line and the attachment dates.
#pragma once

#include <string>

#include "platform/clock.h"

namespace zv::gateway::outbound {

// Month, day, year, hour and minute are the next five runs of digits (a
// missing one is 0). PM before 12 o'clock adds 12; otherwise 12 o'clock
// becomes 0 (12:05AM is 0:05, 12:05PM stays 12:05). A date with a zero or
// a month above 12 is replaced by today's date; the time is kept.
std::string convertExportDate(const std::string& text, const platform::DateTime& today);

}  // namespace zv::gateway::outbound
