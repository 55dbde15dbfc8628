// The gateway run: start-up, then the phases in their fixed order, then the
// stop line.
#pragma once

#include <string>
#include <vector>

namespace zv::gateway::control {

// The whole run for a command line (program name first); the exit code.
int runGateway(const std::vector<std::string>& arguments);

}  // namespace zv::gateway::control
