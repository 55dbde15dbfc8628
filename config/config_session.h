// The state of one run of the configuration program: where the MHS host and
// the gateway being configured are, what the program holds on the network,
// and the exit that releases it. Plain fields; one session per run.
#pragma once

#include <string>

#include "common/site_names.h"

namespace zv::config {

// Exit codes of the configuration program.
constexpr int kExitNormal = 0;
constexpr int kExitEscape = 1;
constexpr int kExitPostOfficeDown = 4;
constexpr int kExitFatal = 255;

constexpr char kProgramTitle[] = "Pellam for cc:Mail Gateway v1.10";

struct ConfigSession {
    std::string mailRoot;     // upper case, one trailing backslash
    std::string programPath;  // the command path as the system passed it
    std::string programDir;   // programPath up to its last ':', '\' or '/' (may be empty)
    std::string gatewayName;  // 1 to 8 of A-Z 0-9 - # $, upper case
    bool netwareOn = false;
    bool globalMhs = false;
    std::string databasePath;  // as the program uses it (a drive path once mapped)
    std::string netWareUser;
    std::string netWarePassword;
    int loginConnection = 0;  // connection this program attached and logged in on
    int databaseDrive = 0;    // drive mapped to the database (1 = A:), 0 when none
    std::string postOfficeName;
    std::string postOfficePassword;
    bool firstStart = true;
    bool offerGatewayList = true;
    std::string helpFile;
    bool cleanupArmed = false;  // the exit releases the drive and the connection

    // mailRoot + "GATES\" + gatewayName + "\"
    std::string gatewayDir() const { return common::gatesOf(mailRoot) + gatewayName + "\\"; }
    std::string publicDir() const { return common::publicOf(gatewayDir()); }
};

// The session of this run, for the screens that need it.
ConfigSession& currentSession();

// serverOfPath with the session's NetWare switch: empty when NetWare is off.
std::string serverOfSessionPath(const ConfigSession& session, const std::string& path);

// Releases what the session holds on the network (when armed): the database
// drive, then the login connection (logged out and detached).
void releaseSession(ConfigSession& session);

// Ends the program: the screen is closed, the session released, the exit code
// returned to the system. Every exit after start-up goes through here.
[[noreturn]] void endProgram(ConfigSession& session, int exitCode);

// writeSetting in the session's settings file; a temporary file that cannot
// be created is reported with "Error Creating Temporary File!".
void writeConfigSetting(const std::string& key, const std::string& value);

// Registers what endProgram does to close the screen (set by the screen
// conventions once the full screen is up); empty: nothing to close.
void setScreenCloser(void (*closer)());

}  // namespace zv::config
