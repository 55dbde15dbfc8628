// One delivery cycle as the MHS host starts it: the gateway's
// PUBLIC\INPOST.EXE with the gateway directory and a fresh temporary
// directory as its two arguments (in drive form), its current directory the
// gateway's PUBLIC\, MAIL naming the mail root and ZV_DRIVES the drive table.
#pragma once

#include <string>

namespace zv::sim {

// The gateway's exit code; -1 with *problem when it could not be started.
int runGatewayCycle(const std::string& root, const std::string& gateway, std::string* problem);

}  // namespace zv::sim
