// IMPORT.EXE's message import: every message of the import file is checked
// and its file items read before anything is delivered; a message goes to all
// its known recipients at once, and the unknown ones are named in CCMAIL.UND
// in the working directory, each on the line before a line holding
// "Unknown message recipient".
#pragma once

#include <string>

#include "sim/ccpo/utility_session.h"

namespace zv::sim {

int importMessages(UtilitySession& session, const std::string& responseFile);

// The name under which a file item is kept: its path's last component.
std::string fileItemName(const std::string& path);

}  // namespace zv::sim
