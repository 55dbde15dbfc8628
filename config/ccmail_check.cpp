// The account check through EXPORT.EXE. The utility runs in the gateway's
// PUBLIC directory (the current directory while it runs, as the utilities
// expect) and the current drive and directory are given back afterwards. It
// runs under the gateway's run lock, since a gateway run uses the same work
// files there, and with no way onto the screen: its output and errors go to
// NUL and the screen is drawn again after it, whatever it did to the terminal.
#include "config/ccmail_check.h"

#include <optional>

#include "common/network_access.h"
#include "common/run_lock.h"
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

    common::GatewayRunLock runLock;
    if (runLock.take(publicDir) == common::RunLockOutcome::HeldElsewhere) {
        common::unmapNetworkDrive(gatewayDrive);
        showMessage(kGatewayRunningMessage);
        return kCheckGatewayRunning;
    }
    // A directory that cannot be locked cannot be used by a gateway run
    // either; the utility then reports what it finds.

    showPleaseWait();
    const int startDrive = platform::currentDrive();
    const std::optional<std::string> startDirectory = platform::currentDirectory(startDrive);
    std::string directory =
        publicDir.size() > 3 ? publicDir.substr(0, publicDir.size() - 1) : publicDir;
    // The utility is started by its full path; it reports what it finds from
    // wherever it stands, and the place is given back afterwards.
    if (directory.size() >= 2 && directory[1] == ':') {
        (void)platform::setCurrentDrive(directory[0] - 'A' + 1);
    }
    (void)platform::changeDirectory(directory);
    int code = platform::runChildProgram(publicDir + "EXPORT.EXE", commandLine,
                                         platform::ChildOutput::DiscardAll);
    configDisplay().repaint();
    if (startDirectory) {
        // Where it stood before, as far as it can.
        (void)platform::changeDirectory(*startDirectory);
    }
    (void)platform::setCurrentDrive(startDrive);

    runLock.release();
    common::unmapNetworkDrive(gatewayDrive);
    hidePleaseWait();
    return code;
}

}  // namespace zv::config
