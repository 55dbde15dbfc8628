// Proving a cc:Mail account: EXPORT.EXE of the gateway's PUBLIC directory run
// with a "NAME/1 account password path @NUL ..." command line, its output
// kept off the screen; only its exit code counts (3: name or password
// rejected, 4: post office shut down). Never while a gateway run is on.
#pragma once

#include <string>

#include "config/config_session.h"

namespace zv::config {

// What the check answers, and shows, while a gateway run holds the run lock
// (the utility is not started then).
constexpr int kCheckGatewayRunning = -2;
constexpr char kGatewayRunningMessage[] =
    "The gateway is running; try again when its run has ended.";

// The utility's exit code (-1 when it could not be started), or
// kCheckGatewayRunning. A UNC gateway directory is reached through a drive
// mapped for this run only.
int runCcMailCheck(ConfigSession& session, const std::string& commandLine);

// mapNetworkDrive with the configuration program's failure handling: the
// message ("ZVcc:Mail requires one free drive mapping!" or "Error mapping
// drive %c: to network path %s") in the message box, then exit 255.
void mapNetworkDriveOrExit(ConfigSession& session, int& driveSlot, std::string& path);

}  // namespace zv::config
