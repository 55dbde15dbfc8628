// The settings load and validation of the gateway's start-up, with the
// server attach and the drive mappings it needs: the cc:Mail path, the
// accounts the utilities log in with, the SMF-71 names and the SMF version.
// What is attached and mapped here is released at every exit.
#include <algorithm>
#include <cstdlib>

#include "common/network_access.h"
#include "common/path_rules.h"
#include "common/settings_file.h"
#include "common/shown_value.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/fatal_exit.h"
#include "gateway/control/startup.h"
#include "platform/dos_file.h"

namespace zv::gateway::control {

namespace {

constexpr long kAttachFailureWait = 270;
constexpr long kMissingAccountWait = 1080;

common::NetworkHold& networkHold() {
    static common::NetworkHold hold;
    return hold;
}

void releaseNetworkHold() {
    common::releaseNetwork(networkHold());
}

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

void registerNetworkRelease() {
    registerCleanUp(releaseNetworkHold);
}

void loadGatewaySettings(RunContext& context) {
    GatewaySettings& settings = context.settings;
    settings.netWareUser = common::readSetting("NetWare-User", "");
    settings.netWarePassword = common::readSetting("NetWare-Password", "");
    settings.ccMailPath = common::readSetting("cc:Mail-Path", "");
    if (settings.ccMailPath.size() > 2) {
        settings.ccMailPath = common::normalisePath(settings.ccMailPath);
    }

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
        fatalExit(formatMessage("Invalid path to cc:Mail Database:\n %s\n\a",
                                common::shownValue(settings.ccMailPath).c_str()),
                  0, 255);
    }

    mapOrExit(networkHold().databaseDrive, settings.ccMailPath);
    if (common::isNetworkPath(context.gatewayDirectory)) {
        mapOrExit(networkHold().gatewayDrive, context.gatewayDirectory);
        setLogGatewayDirectory(context.gatewayDirectory);
        common::setSettingsDirectory(context.publicDirectory());
    }

    settings.gatewayName = common::readSetting("cc:Mail-Gateway-Name", "");
    settings.gatewayPassword = common::readSetting("cc:Mail-Gateway-Password", "");
    settings.postOfficeName = common::readSetting("cc:Mail-Post-Office-Name", "");
    settings.postOfficePassword = common::readSetting("cc:Mail-Post-Office-Password", "");
    requireSetting(settings.postOfficeName,
                   "A Post Office Name has not been configured.  Please run ZVCCMAIL.EXE\n\a");
    requireSetting(settings.postOfficePassword,
                   "A Post Office Password has not been configured.  Please run ZVCCMAIL.EXE\n\a");
    requireSetting(settings.gatewayName,
                   "A cc:Mail Gateway Name has not been configured.  Please run ZVCCMAIL.EXE\n\a");
    requireSetting(
        settings.gatewayPassword,
        "A cc:Mail Gateway Password has not been configured.  Please run ZVCCMAIL.EXE\n\a");

    settings.smf71LongName = common::readSetting("SMF71-Gateway-long-name", context.gatewayName);
    settings.smf71DirSyncWith = common::readSetting("SMF71-Dir-Sync-With", "");
    settings.sortByLastName =
        common::readSetting("cc:Mail-Sort-by-last-name", "N").rfind("Y", 0) == 0;

    long version = std::strtol(common::readSetting("SMF-version", "70").c_str(), nullptr, 10);
    settings.smfVersion = static_cast<int>(std::clamp(version, 70L, 71L));
    context.smfVersionLine = settings.smfVersion == 71 ? "SMF-71\n" : std::string("\x03\n", 2);

    if (context.gatewayDirectory.size() < 2 || context.gatewayDirectory[1] != ':') {
        fatalExit(formatMessage("Gateway Directory Path is Invalid:  %s\n\a",
                                context.gatewayDirectory.c_str()),
                  0, 255);
    }
}

}  // namespace zv::gateway::control
