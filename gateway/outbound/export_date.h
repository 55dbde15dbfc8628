// Date conversion from the cc:Mail form ("3/15/96 10:30PM") to the SMF form
// ("15-Mar-96 22:30"), for the "Date:" line and the attachment dates.
#pragma once

#include <string>

#include "platform/clock.h"

namespace zv::gateway::outbound {

// The export file's date read as common::readExportDate reads it, written
// in the SMF form.
std::string convertExportDate(const std::string& text, const platform::DateTime& today);

}  // namespace zv::gateway::outbound
