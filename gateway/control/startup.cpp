// The gateway's start-up, step by step in the order the run depends on:
// the log clean-up and banner, the command line, the settings file's
// presence, the temporary directory, the options, the mail root, the MHS
// version, the NetWare shell, the settings, the working directory, the start
// line and the post-office-down test. Then, at the normal end, the stop line.
#include "gateway/control/startup.h"

#include <cstddef>
#include <cstdio>
#include <optional>

#include "common/fixed_text.h"
#include "common/mail_root.h"
#include "common/network_access.h"
#include "common/path_rules.h"
#include "common/run_lock.h"
#include "common/settings_file.h"
#include "common/site_names.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/fatal_exit.h"
#include "gateway/control/run_outcome.h"
#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/netware.h"

namespace zv::gateway::control {

namespace {

constexpr std::size_t kMaxGatewayName = 19;
constexpr std::size_t kVersionRecordSize = 128;
constexpr std::size_t kVersionOffset = 0x75;
constexpr long kTempPathWait = 270;

void printTo(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// The temporary directory is usable when a uniquely named file can be made in it.
bool canCreateFileIn(const std::string& directory) {
    std::string name;
    platform::DosFile probe = platform::createUniqueFile(directory, &name);
    if (!probe.isOpen()) {
        return false;
    }
    (void)probe.close();                           // an empty probe: nothing written
    (void)platform::removeFile(directory + name);  // an empty file left over does no harm
    return true;
}

// Options stand before the gateway directory: "/", "\" or "-", then N or n,
// then the letter that selects one; anything else there is ignored.
void applyOptions(RunContext& context, const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i + 2 < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option.size() < 3 || (option[0] != '/' && option[0] != '\\' && option[0] != '-') ||
            (option[1] != 'N' && option[1] != 'n')) {
            continue;
        }
        switch (option[2]) {
            case 'E':
            case 'e':
                context.swapToEms = false;
                logMessage("Swapping to expanded memory disabled.\n");
                break;
            case 'X':
            case 'x':
                context.swapToXms = false;
                logMessage("Swapping to extended memory disabled.\n");
                break;
            case 'S':
            case 's':
                context.swapEnabled = false;
                logMessage("Gateway memory swapping function disabled.\n");
                break;
            default:
                break;
        }
    }
}

void findMailRoot(RunContext& context) {
    std::optional<std::string> mailRoot = common::mailRootFromEnvironment();
    if (!mailRoot) {
        fatalExit("Cannot locate Pellam, please set the MV environmental variable.\n", 0, 255);
    }
    context.mailRoot = *mailRoot;
}

// The version letter of the MHS tables: byte 0x75 of NETDIR.TAB's first record.
void checkMhsVersion(const RunContext& context) {
    const std::string path = common::publicOf(context.mailRoot) + common::kNetdirFile;
    platform::DosFile file = platform::openFile(path, platform::Access::Read);
    if (!file.isOpen()) {
        fatalExit(formatMessage("Error opening file %s\n", path.c_str()), 0, 255);
    }
    char record[kVersionRecordSize];
    std::size_t filled = 0;
    while (filled < sizeof record) {
        long count = file.read(record + filled, sizeof record - filled);
        if (count <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    (void)file.close();  // only read: nothing to lose
    char letter = filled == sizeof record ? record[kVersionOffset] : '\0';
    if (letter != 'A' && letter != 'B' && letter != 'F' && letter != 'G') {
        fatalExit("This program only supports MHS versions 1.2 thru 2.0.\n\n\a", 0, 255);
    }
}

void reportNetworkFileProblems() {
    if (!platform::environmentValue("ZV_NETWORK")) {
        return;
    }
    for (const std::string& problem : platform::networkFileProblems()) {
        logMessage(problem);
        if (problem.empty() || problem.back() != '\n') {
            logMessage("\n");
        }
    }
}

common::GatewayRunLock& runLock() {
    static common::GatewayRunLock lock;
    return lock;
}

void releaseRunLock() {
    runLock().release();
}

// Two runs of one gateway would share INPUT.DAT, CCMAIL.UND and EXPORT.DAT
// and hand the same queued message to cc:Mail twice: the second one leaves
// before it touches anything.
void takeRunLock(const RunContext& context) {
    int error = 0;
    switch (runLock().take(context.publicDirectory(), &error)) {
        case common::RunLockOutcome::Taken:
            registerCleanUp(releaseRunLock);
            return;
        case common::RunLockOutcome::HeldElsewhere:
            fatalExit("Another run of this gateway is in progress; this run ends.\n", 0,
                      kExitRunInProgress);
        case common::RunLockOutcome::Failed:
            fatalExit(formatMessage("Cannot take the run lock on %s (DOS error %d).\n\a",
                                    context.publicDirectory().c_str(), error),
                      0, kExitWorkLeftUndone);
    }
}

int driveOfPath(const std::string& path) {
    char letter = platform::upperAscii(path.substr(0, 1))[0];
    return letter - 'A' + 1;
}

}  // namespace

std::string gatewayNameOf(const std::string& gatewayDirectory) {
    if (gatewayDirectory.size() < 2) {
        return "";
    }
    std::size_t end = gatewayDirectory.size() - 1;  // the trailing backslash
    std::size_t begin = end;
    while (begin > 0 && gatewayDirectory[begin - 1] != '\\' && gatewayDirectory[begin - 1] != '/') {
        --begin;
    }
    return common::cutToWidth(platform::upperAscii(gatewayDirectory.substr(begin, end - begin)),
                              kMaxGatewayName);
}

void startGateway(RunContext& context, const std::vector<std::string>& arguments) {
    registerCleanUp(closeLog);
    printTo(stderr, std::string("\nPellam for cc:Mail Gateway ") + kVersionText + "\n");

    if (arguments.size() < 3) {
        fatalExit(
            "Invalid command-line parameters!\n\aThis program should be run by MHS or Pellam!\n\n",
            0, 255, FatalOutput::StandardOutput);
    }

    context.gatewayDirectory = common::normalisePath(arguments[arguments.size() - 2]);
    context.gatewayName = gatewayNameOf(context.gatewayDirectory);
    setLogGatewayDirectory(context.gatewayDirectory);
    common::setSettingsDirectory(context.publicDirectory());
    if (!platform::fileExists(context.publicDirectory() + common::kSettingsFileName)) {
        fatalExit(formatMessage("Gateway directory parameter is invalid:\n  %s",
                                context.gatewayDirectory.c_str()),
                  0, 255);
    }
    takeRunLock(context);

    context.tempDirectory = common::normalisePath(arguments.back());
    if (!canCreateFileIn(context.tempDirectory)) {
        fatalExit(formatMessage("Gateway temp path parameter is invalid:\n  %s\n",
                                context.tempDirectory.c_str()),
                  kTempPathWait, 255);
    }

    context.swapEnabled = context.swapToEms = context.swapToXms = true;
    applyOptions(context, arguments);

    findMailRoot(context);
    checkMhsVersion(context);

    context.netWarePresent =
        !platform::environmentValue("NONETWARE") && common::netWareShellPresent();
    reportNetworkFileProblems();

    registerNetworkRelease();
    loadGatewaySettings(context);

    context.startDrive = platform::currentDrive();
    int gatewayDrive = driveOfPath(context.gatewayDirectory);
    // A PUBLIC directory that cannot be entered shows as utilities not found there.
    (void)platform::setCurrentDrive(gatewayDrive);
    context.startDirectory = platform::currentDirectory(gatewayDrive).value_or("");
    (void)platform::changeDirectory(context.gatewayDirectory + "PUBLIC");

    platform::DateTime time = platform::now();
    logPrintf("%d/%d/%d %d:%02d * Pellam for cc:Mail %s Started Processing\n", time.month, time.day,
              time.year, time.hour, time.minute, kVersionText);

    if (platform::fileExists(context.settings.ccMailPath + "CCPODOWN")) {
        fatalExit("cc:Mail Post Office is down.\a\n", 0, 5);
    }
}

void endRun(const RunContext& context) {
    platform::DateTime time = platform::now();
    logPrintf("%d/%d/%d %d:%02d * Stopped Processing\n", time.month, time.day, time.year, time.hour,
              time.minute);
    // Back where the run started, as far as that is still there.
    if (!context.startDirectory.empty()) {
        (void)platform::changeDirectory(context.startDirectory);
    }
    if (context.startDrive != 0) {
        (void)platform::setCurrentDrive(context.startDrive);
    }
}

}  // namespace zv::gateway::control
