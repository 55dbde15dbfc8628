// Start-up and end of a gateway run: the command line, the mail root, the
// MHS version, the settings and the network, the start and stop lines.
// Every failure ends the program through fatalExit with its message, wait
// and exit code.
#pragma once

#include <string>
#include <vector>

#include "gateway/control/run_context.h"

namespace zv::gateway::control {

constexpr char kVersionText[] = "v1.10";

// The start-up steps, in order, up to the post-office-down test. `arguments`
// is the whole command line, program name first. Returns when the run may
// start; the current directory is then the gateway's PUBLIC directory.
void startGateway(RunContext& context, const std::vector<std::string>& arguments);

// Registers the release of what loadGatewaySettings attaches and maps.
void registerNetworkRelease();

// The settings load and validation of start-up, server attach and drive
// mapping included.
void loadGatewaySettings(RunContext& context);

// The gateway name of a normalised gateway directory: its last component,
// upper case.
std::string gatewayNameOf(const std::string& gatewayDirectory);

// The stop line, then the start drive and directory made current again.
void endRun(const RunContext& context);

}  // namespace zv::gateway::control
