// The settings load and validation of the gateway's start-up, with the
// server attach and the drive mappings it needs: the cc:Mail path, the
// accounts the utilities log in with, the SMF-71 names and the SMF version.
// What is attached and mapped here is released at every exit.
#include "common/network_access.h"
#include "common/path_rules.h"
#include "common/settings_file.h"
#include "common/settings_registry.h"
#include "common/shown_value.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/fatal_exit.h"
#include "gateway/control/startup.h"
#include "platform/dos_file.h"

namespace zv::gateway::control {

namespace {

// Both waits are in BIOS ticks, about 18.2 to the second: roughly 15 seconds and one minute.
constexpr long kAttachFailureWait = 270;
constexpr long kMissingAccountWait = 1080;

// One hold for the whole process: the attach and both drive mappings record in it, and the release
// at exit works from the same object.
common::NetworkHold& networkHold() {
    static common::NetworkHold hold;
    return hold;
}

// Clean-up actions take no arguments, so this wrapper supplies the hold.
void releaseNetworkHold() {
    common::releaseNetwork(networkHold());
}

// Returns only when the path can be used, either mapped or not a network path at all. The slot is
// the hold's field for this drive, and the path is passed by reference because the caller goes on
// using it after the mapping. The failure cases need no break, as fatalExit does not return.
void mapOrExit(int& slot, std::string& path) {
    common::MapResult result = common::mapNetworkDrive(slot, path);
    switch (result.outcome) {
        case common::MapOutcome::NotNetworkPath:
        case common::MapOutcome::Mapped:
            return;
        case common::MapOutcome::NoFreeDrive:
            fatalExit("ZVcc:Mail requires one free drive mapping!\n", 0, 255,
                      FatalOutput::StandardOutput);
        case common::MapOutcome::MapFailed:
            fatalExit(formatMessage("Error mapping drive %c: to network path %s\n",
                                    result.driveLetter, common::shownValue(path).c_str()),
                      0, 255, FatalOutput::StandardOutput);
    }
}

void requireSetting(const std::string& value, const char* message) {
    if (value.empty()) {
        fatalExit(message, kMissingAccountWait, 255, FatalOutput::StandardError);
    }
}

}  // namespace

// Has to be called before loadGatewaySettings, so that an exit in the middle of the load, such as
// a missing password after the drives are mapped, still releases them.
void registerNetworkRelease() {
    registerCleanUp(releaseNetworkHold);
}

// The order of the steps counts: the server is attached before the database files are looked for
// on it, and the gateway directory is mapped before the remaining settings are read through it.
// Each failed check ends the program with code 255.
void loadGatewaySettings(RunContext& context) {
    GatewaySettings& settings = context.settings;
    settings.netWareUser = common::readForGateway(common::setting::kNetWareUser);
    settings.netWarePassword = common::readForGateway(common::setting::kNetWarePassword);
    settings.ccMailPath = common::readForGateway(common::setting::kCcMailPath);
    if (settings.ccMailPath.size() > 2) {
        settings.ccMailPath = common::normalisePath(settings.ccMailPath);
    }

    // A user or a password alone is enough to try the attach; with neither, it is skipped. Only a
    // failed login is fatal here. Any other outcome goes on to the file check below, which stops
    // the run if the database cannot be reached.
    if (context.netWarePresent && common::isNetworkPath(settings.ccMailPath) &&
        (!settings.netWareUser.empty() || !settings.netWarePassword.empty())) {
        std::string server = common::serverOfPath(settings.ccMailPath);
        if (common::attachDatabaseServer(networkHold(), server, settings.netWareUser,
                                         settings.netWarePassword) ==
            common::AttachOutcome::LoginFailed) {
            fatalExit(formatMessage("Error attaching to server %s as User %s.\n\a",
                                    common::shownValue(server).c_str(),
                                    common::shownValue(settings.netWareUser).c_str()),
                      kAttachFailureWait, 255);
        }
    }

    // An empty path names no database (not the current directory). A value
    // that took in the keys after it (a file without line ends) is shown
    // only up to any password key among them.
    if (settings.ccMailPath.empty() || (!platform::fileExists(settings.ccMailPath + "CLANDATA") &&
                                        !platform::fileExists(settings.ccMailPath + "NFTCHECK"))) {
        // Either of the two files is enough to accept the path. Their names are joined on
        // directly, so the path has to bring its own trailing backslash.
        fatalExit(formatMessage("Invalid path to cc:Mail Database:\n %s\n\a",
                                common::shownValue(settings.ccMailPath).c_str()),
                  0, 255);
    }

    mapOrExit(networkHold().databaseDrive, settings.ccMailPath);
    // The log and the settings reader hold their own directory, so both must be told of the
    // changed path. A log that is already open stays on its file, as the directory is used only
    // when it is opened.
    if (common::isNetworkPath(context.gatewayDirectory)) {
        mapOrExit(networkHold().gatewayDrive, context.gatewayDirectory);
        setLogGatewayDirectory(context.gatewayDirectory);
        common::setSettingsDirectory(context.publicDirectory());
    }

    settings.gatewayName = common::readForGateway(common::setting::kGatewayName);
    settings.gatewayPassword = common::readForGateway(common::setting::kGatewayPassword);
    settings.postOfficeName = common::readForGateway(common::setting::kPostOfficeName);
    settings.postOfficePassword = common::readForGateway(common::setting::kPostOfficePassword);
    // The first empty value ends the run, so only one missing account setting is reported at a
    // time.
    requireSetting(settings.postOfficeName,
                   "A Post Office Name has not been configured.  Please run ZVCCMAIL.EXE\n\a");
    requireSetting(settings.postOfficePassword,
                   "A Post Office Password has not been configured.  Please run ZVCCMAIL.EXE\n\a");
    requireSetting(settings.gatewayName,
                   "A cc:Mail Gateway Name has not been configured.  Please run ZVCCMAIL.EXE\n\a");
    requireSetting(
        settings.gatewayPassword,
        "A cc:Mail Gateway Password has not been configured.  Please run ZVCCMAIL.EXE\n\a");

    settings.smf71LongName = common::readOr(common::setting::kSmf71LongName, context.gatewayName);
    settings.smf71DirSyncWith = common::readForGateway(common::setting::kSmf71DirSyncWith);
    settings.sortByLastName = common::readSortByLastName();
    settings.smfVersion = common::readSmfVersion();
    // Any version other than 71 gives the two-byte line, the byte 0x03 and a line feed.
    context.smfVersionLine = settings.smfVersion == 71 ? "SMF-71\n" : std::string("\x03\n", 2);

    // Tested after the mapping, when a network path has had its chance to become a drive path. The
    // length comes first so that the second character exists.
    if (context.gatewayDirectory.size() < 2 || context.gatewayDirectory[1] != ':') {
        fatalExit(formatMessage("Gateway Directory Path is Invalid:  %s\n\a",
                                context.gatewayDirectory.c_str()),
                  0, 255);
    }
}

}  // namespace zv::gateway::control
