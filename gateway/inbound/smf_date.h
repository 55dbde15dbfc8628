// The dates inbound reads from SMF messages and writes into the import file;
// the forms themselves live in common/date_forms.h.
#pragma once

#include "common/date_forms.h"

namespace zv::gateway::inbound {

using SmfDate = platform::DateTime;
using common::isPlausibleDate;
using common::parseSmfDate;

// The import file's date text, in the cc:Mail form.
inline std::string formatImportDate(const SmfDate& date) {
    return common::formatCcMailDate(date);
}

}  // namespace zv::gateway::inbound
