// The account check through EXPORT.EXE. The utility runs in the gateway's
// PUBLIC directory (the current directory while it runs, as the utilities
// expect) and the current drive and directory are given back afterwards.
#include "config/ccmail_check.h"

#include <optional>

#include "common/network_access.h"
#include "config/screen_conventions.h"
#include "platform/child_program.h"
#include "platform/drives.h"

namespace zv::config {

void mapNetworkDriveOrExit(ConfigSession& session, int& driveSlot, std::string& path) {
    common::MapResult result = common::mapNetworkDrive(driveSlot, path);
    if (result.outcome == common::MapOutcome::NoFreeDrive) {
        showMessage("ZVcc:Mail requires one free drive mapping!");
        endProgram(session, kExitFatal);
    }
    if (result.outcome == common::MapOutcome::MapFailed) {
        showMessage(std::string("Error mapping drive ") + result.driveLetter +
                    ": to network path " + path);
        endProgram(session, kExitFatal);
    }
}

int runCcMailCheck(ConfigSession& session, const std::string& commandLine) {
    std::string gateway = session.gatewayDir();
    int gatewayDrive = 0;
    mapNetworkDriveOrExit(session, gatewayDrive, gateway);
    const std::string publicDir = gateway + "PUBLIC\\";

    showPleaseWait();
    const int startDrive = platform::currentDrive();
    const std::optional<std::string> startDirectory = platform::currentDirectory(startDrive);
    std::string directory =
        publicDir.size() > 3 ? publicDir.substr(0, publicDir.size() - 1) : publicDir;
    if (directory.size() >= 2 && directory[1] == ':') {
        platform::setCurrentDrive(directory[0] - 'A' + 1);
    }
    platform::changeDirectory(directory);
    int code = platform::runChildProgram(publicDir + "EXPORT.EXE", commandLine,
                                         platform::ChildOutput::Discard);
    if (startDirectory) {
        platform::changeDirectory(*startDirectory);
    }
    platform::setCurrentDrive(startDrive);

    common::unmapNetworkDrive(gatewayDrive);
    hidePleaseWait();
    return code;
}

}  // namespace zv::config
