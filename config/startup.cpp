// Console start-up of the configuration program. Prompts and complaints about
// what was typed go to standard error, every other message to standard
// output; Esc at a prompt ends the run with 1, the fatal conditions with 255.
#include "config/startup.h"

#include <cstdio>
#include <optional>

#include "common/network_access.h"
#include "common/path_rules.h"
#include "common/settings_file.h"
#include "common/settings_registry.h"
#include "common/site_names.h"
#include "config/ccmail_check.h"
#include "config/console_input.h"
#include "config/database_connection.h"
#include "config/installation.h"
#include "mhs/host_registration.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/netware.h"
#include "platform/terminal.h"

namespace zv::config {

namespace {

// Longest input accepted at the prompts for the host name, for directory paths, and for the
// NetWare user ID and password.
constexpr std::size_t kGatewayNameInput = 8;
constexpr std::size_t kPathInput = 70;
constexpr std::size_t kNetWareInput = 40;
constexpr char kBadNameMessage[] =
    "Gateway names must contain only A-Z, 0-9, -, # and $ characters.\n\a";

// Reads one line and turns Esc into the end of the run. An empty line is returned as it is, and
// each caller decides what it means. The dereference at the end relies on endProgram not
// returning.
std::string readLineOrExit(ConfigSession& session, std::size_t maxLength, bool masked) {
    std::optional<std::string> line = readConsoleLine(maxLength, masked);
    consoleErr("\n");
    if (!line) {
        endProgram(session, kExitEscape);
    }
    return *line;
}

// MAIL names the mail directory itself and wins over MV, which names only the volume that holds
// MHS\MAIL\. The plain append needs normalisePath to leave a separator at the end. The result is
// upper case, which the drive letter arithmetic in locateHostAndGateway depends on.
std::optional<std::string> findMailRoot() {
    if (std::optional<std::string> mail = platform::environmentValue("MAIL")) {
        return platform::upperAscii(common::normalisePath(*mail));
    }
    if (std::optional<std::string> volume = platform::environmentValue("MV")) {
        return platform::upperAscii(common::normalisePath(*volume)) + "MHS\\MAIL\\";
    }
    return std::nullopt;
}

bool isInstalledGateway(const ConfigSession& session, const std::string& name) {
    return platform::fileExists(common::publicOf(common::gatesOf(session.mailRoot) + name + "\\") +
                                common::kInstalledMarkFile);
}

// The first directory of GATES\ that holds an installed gateway.
std::optional<std::string> firstInstalledGateway(const ConfigSession& session) {
    platform::FileSearch search;
    // In a DOS search "*." matches names without an extension. Other hosts have directories here
    // too, so each hit must also pass the name rule and carry the marker.
    for (bool found = search.first(common::gatesOf(session.mailRoot) + "*.", true); found;
         found = search.next()) {
        const std::string& name = search.entry().name;
        if (isValidGatewayName(name) && isInstalledGateway(session, name)) {
            return platform::upperAscii(name);
        }
    }
    return std::nullopt;
}

// Repeats until the name is valid; an empty line ends the run as a fatal condition, unlike Esc.
// Whether the gateway exists is not checked here, so a new name is accepted and setUpGateway then
// creates it.
void promptForGatewayName(ConfigSession& session) {
    for (;;) {
        consoleErr("Enter MHS host name for Pellam for cc:Mail Gateway: ");
        std::string name = readLineOrExit(session, kGatewayNameInput, false);
        if (name.empty()) {
            endProgram(session, kExitFatal);
        }
        if (isValidGatewayName(name)) {
            session.gatewayName = platform::upperAscii(name);
            session.offerGatewayList = false;
            return;
        }
        consoleErr(kBadNameMessage);
    }
}

// Settles the name by one of three routes: the command line, the first installed gateway found, or
// the prompt. A command-line name that is invalid or declined goes straight to the prompt, without
// a search for an installed gateway. offerGatewayList is cleared when the user named the gateway,
// and left alone when the search picked it.
void chooseGateway(ConfigSession& session, const CommandLine& commandLine) {
    if (commandLine.gatewayName) {
        const std::string& name = *commandLine.gatewayName;
        if (!isValidGatewayName(name)) {
            // Never a directory outside GATES\ or a name MHS cannot route to.
            consoleErr(kBadNameMessage);
        } else if (isInstalledGateway(session, name)) {
            session.gatewayName = name;
            session.offerGatewayList = false;
            return;
        } else {
            consoleOut("Gateway " + name + " does not exist.\n");
            consoleErr("Create this gateway? (Y/N)  ");
            ui::Key key = readConsoleAnswerKey();
            // Any key but Y or y counts as no and is echoed as N.
            if (key == 'Y' || key == 'y') {
                consoleErr("Y\n");
                session.gatewayName = name;
                session.offerGatewayList = false;
                return;
            }
            consoleErr("N\n");
        }
    } else if (std::optional<std::string> installed = firstInstalledGateway(session)) {
        session.gatewayName = *installed;
        consoleOut("Pellam for cc:Mail Gateway is installed as host " + *installed + ".\n");
        return;
    }
    promptForGatewayName(session);
}

// The names are appended directly, so the path must already end in a separator.
bool databaseFound(const std::string& path) {
    return platform::pathExists(path + "CLANDATA") || platform::pathExists(path + "NFTCHECK");
}

// Asks for the database directory until one holding CLANDATA or NFTCHECK is
// given, attaching and logging into its server when the workstation is not
// attached there yet.
void findDatabase(ConfigSession& session) {
    for (;;) {
        // The test comes before the prompt, so a path from the settings or the command line that
        // already works is accepted without a question. Each continue below comes back here, and
        // this is the loop's only successful way out.
        session.databasePath = normaliseDatabasePath(session.databasePath);
        if (databaseFound(session.databasePath)) {
            return;
        }
        session.databasePath.clear();
        consoleErr("\nEnter Directory path for cc:Mail Database:\n  ");
        session.databasePath = readLineOrExit(session, kPathInput, false);
        if (session.databasePath.empty()) {
            endProgram(session, kExitFatal);
        }
        std::string server = serverOfSessionPath(session, session.databasePath);
        // No server in the path means there is nothing to log into, and the typed path is simply
        // tested at the top of the loop.
        if (server.empty()) {
            continue;
        }
        // A login made for an earlier path is given up before another server is tried.
        releaseDatabaseServer(session);
        int connection = 0;
        // Any nonzero result, "already attached" included, goes back to test the path as typed.
        // Only a fresh attachment goes on to ask for an account.
        if (platform::attachToFileServer(server, &connection) != 0) {
            continue;
        }
        consoleOut("Not attached to server " + server + "\n");
        consoleErr("Enter NetWare User ID:  ");
        // Read without readLineOrExit: Esc here must not end the run, but detach from the server
        // and return to the path prompt. An empty user ID does the same.
        std::optional<std::string> user = readConsoleLine(kNetWareInput, false);
        consoleErr("\n");
        if (!user || trimTrailingSpaces(*user).empty()) {
            // Left attached without a login, the server would answer "already
            // attached" to the next try and never ask for the account again.
            platform::detachFromFileServer(connection);
            session.databasePath.clear();
            continue;
        }
        session.netWareUser = platform::upperAscii(trimTrailingSpaces(*user));
        consoleErr("Enter NetWare Password:  ");
        std::optional<std::string> password = readConsoleLine(kNetWareInput, true);
        consoleErr("\n");
        // Only Esc cancels; an empty password is passed on, since an account may have none.
        if (!password) {
            platform::detachFromFileServer(connection);
            session.databasePath.clear();
            continue;
        }
        session.netWarePassword = platform::upperAscii(trimTrailingSpaces(*password));
        if (logInOnConnection(connection, session.netWareUser, session.netWarePassword) != 0) {
            platform::detachFromFileServer(connection);
            consoleOut("Error attaching to server " + server + " as User " + session.netWareUser +
                       ".\n");
            session.databasePath.clear();
            session.netWareUser.clear();
            session.netWarePassword.clear();
            continue;
        }
        // Recorded only after a successful login. The path is kept and tested at the top; if no
        // database is there, the next server typed releases this connection first.
        session.loginConnection = connection;
    }
}

// Does nothing when the utilities are already in place. Otherwise it asks until
// copyCcMailUtilities returns an empty string; any other result is the name of the file it missed,
// shown after the directory.
void copyUtilities(ConfigSession& session) {
    if (hasCcMailUtilities(session)) {
        return;
    }
    for (;;) {
        consoleErr("Enter path to locate cc:Mail IMPORT.EXE & EXPORT.EXE:\n");
        std::string directory = trimTrailingSpaces(readLineOrExit(session, kPathInput, false));
        directory = platform::upperAscii(common::normalisePath(directory));
        std::string missing = copyCcMailUtilities(session, directory);
        if (missing.empty()) {
            return;
        }
        consoleErr("Cannot locate file:  " + directory + missing + "\n");
    }
}

}  // namespace

bool canShowScreens() {
    return platform::standardOutputIsTerminal() ||
           !platform::environmentValue(kScriptedVariable).value_or("").empty();
}

// For example, "C:\ZV\ZVCCMAIL.EXE" gives "C:\ZV\" and "D:ZVCCMAIL.EXE" gives "D:". The separator
// is kept so that file names can be appended directly.
std::string programDirOf(const std::string& programPath) {
    std::size_t end = programPath.find_last_of(":\\/");
    return end == std::string::npos ? "" : programPath.substr(0, end + 1);
}

std::string helpFileOf(const std::string& programPath, const std::string& programDir) {
    // Shorter paths would make the unsigned subtraction wrap round. With "ZVCCMAIL.EXE", 12
    // characters, the first 9 are kept and "HLP" makes "ZVCCMAIL.HLP".
    if (programPath.size() >= 3) {
        std::string help = programPath.substr(0, programPath.size() - 3) + "HLP";
        if (platform::fileExists(help)) {
            return help;
        }
    }
    return programDir + "ZVCCMAIL.HLP";
}

void locateHostAndGateway(ConfigSession& session, const std::vector<std::string>& arguments,
                          const CommandLine& commandLine) {
    if (!canShowScreens()) {
        consoleErr(kNeedsTerminalMessage);
        endProgram(session, kExitFatal);
    }
    session.programPath = arguments.empty() ? "" : arguments[0];
    if (session.programPath.find_first_of(":\\/") == std::string::npos) {
        // Started by a bare name from the PATH: the program's own file.
        if (std::optional<std::string> own = platform::executablePath()) {
            session.programPath = *own;
        }
    }
    session.programDir = programDirOf(session.programPath);
    session.helpFile = helpFileOf(session.programPath, session.programDir);
    session.netwareOn = common::netWareShellPresent();
    consoleErr(std::string("\n") + kProgramTitle + "\n");

    std::optional<std::string> mailRoot = findMailRoot();
    if (!mailRoot) {
        consoleOut("Cannot locate Pellam or MHS, please set the MV environmental variable.\n\a");
        endProgram(session, kExitFatal);
    }
    session.mailRoot = *mailRoot;
    // With the mail root on a drive letter, NetWare stays on only if that drive has a directory
    // handle. Drives count from 1, so 'F' gives 6. A root without a drive letter leaves the flag
    // as it was.
    if (session.netwareOn && session.mailRoot.size() >= 2 && session.mailRoot[1] == ':') {
        int drive = session.mailRoot[0] - 'A' + 1;
        session.netwareOn = platform::directoryHandleOfDrive(drive) != 0;
    }

    std::string netdir = mhs::netdirPath(session.mailRoot);
    platform::DosFile table = platform::openFile(netdir, platform::Access::Read);
    if (!table.isOpen()) {
        consoleOut("Error opening file " + netdir + "\n");
        endProgram(session, kExitFatal);
    }
    std::string header(mhs::kNetdirRecordSize, '\0');
    long count = table.read(header.data(), header.size());
    (void)table.close();  // only read: nothing to lose
    // A short or failed read leaves the version at '\0', which the next test refuses like any
    // unsupported version.
    char version = count == static_cast<long>(mhs::kNetdirRecordSize)
                       ? header[mhs::kNetdirVersionOffset]
                       : '\0';
    if (version != 'A' && version != 'B' && version != 'F' && version != 'G') {
        consoleOut("This program only supports MHS versions 1.2 thru 2.0.\n\n\a");
        endProgram(session, kExitFatal);
    }
    session.globalMhs = version == 'G';

    // Either program is enough; only when both are absent does the run end, and the message names
    // the first.
    if (!platform::fileExists(session.programDir + "ZVCCIN.EXE") &&
        !platform::fileExists(session.programDir + "INPOST.EXE")) {
        consoleOut("Cannot locate required file:  " + session.programDir + "ZVCCIN.EXE\n");
        endProgram(session, kExitFatal);
    }
    chooseGateway(session, commandLine);
}

// The order matters: the tree and program files come first, then the settings directory, then the
// database, and the utilities last. Each fatal step ends the program, so later steps can count on
// the earlier ones.
void setUpGateway(ConfigSession& session, const CommandLine& commandLine) {
    makeGatewayTree(session);
    if (!makeInstalledMarker(session)) {
        consoleOut("\n\aPLEASE DEFINE THE PELLAMcc:MAIL GATEWAY TO NETWARE GLOBAL MHS!\a\n");
        endProgram(session, kExitFatal);
    }
    if (!updateProgramFiles(session)) {
        consoleOut("\aError installing Pellam for cc:Mail Gateway.\n");
        consoleOut("Please verify that you have the necessary rights.\n");
        endProgram(session, kExitFatal);
    }

    // Must come before the first readForConfig, so that the values read and written below are
    // those of this gateway.
    common::setSettingsDirectory(session.publicDir());
    session.databasePath = common::readForConfig(common::setting::kCcMailPath);
    // The command line overrides the stored path, and the path finally accepted is stored below.
    if (commandLine.databasePath) {
        session.databasePath = *commandLine.databasePath;
    }
    session.netWareUser = common::readForConfig(common::setting::kNetWareUser);
    session.netWarePassword = common::readForConfig(common::setting::kNetWarePassword);
    connectDatabaseServer(session, ConnectMode::Console, session.databasePath, session.netWareUser,
                          session.netWarePassword);
    findDatabase(session);

    // Written only once findDatabase has returned, so a run ended at one of its prompts leaves the
    // stored location and account unchanged.
    writeConfigSetting(common::setting::kCcMailPath.key, canonicalPath(session.databasePath));
    writeConfigSetting(common::setting::kNetWareUser.key, session.netWareUser);
    writeConfigSetting(common::setting::kNetWarePassword.key, session.netWarePassword);

    // A drive mapped for the gateway configured before is given back first.
    common::unmapNetworkDrive(session.databaseDrive);
    // A path such as "F:\CCDATA\" already has its drive; one without a drive letter gets a drive
    // mapped for it.
    if (session.databasePath.size() < 2 || session.databasePath[1] != ':') {
        mapNetworkDriveOrExit(session, session.databaseDrive, session.databasePath);
    }
    // Set before copyUtilities, whose prompt can end the program when a drive may already be
    // mapped.
    session.cleanupArmed = true;
    copyUtilities(session);
}

}  // namespace zv::config
