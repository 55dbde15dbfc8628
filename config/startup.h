// The configuration program's console start-up: finding the MHS host and the
// gateway, installing the gateway, and collecting and storing where its
// cc:Mail database and utilities are. Failures end the program with their
// console message and exit code.
#pragma once

#include <string>
#include <vector>

#include "config/command_line.h"
#include "config/config_session.h"

namespace zv::config {

// The variable that asks for a scripted session: keys from standard input
// and the screens written to standard output, whatever those are.
constexpr char kScriptedVariable[] = "ZV_SCRIPTED";
constexpr char kNeedsTerminalMessage[] =
    "The configuration program needs a terminal: standard output is not one.\n";

// True when the screens have somewhere to go: standard output is a terminal,
// or ZV_SCRIPTED (not empty) asks for a scripted session.
bool canShowScreens();

// Before anything else, a run with nowhere to show its screens ends with
// kNeedsTerminalMessage and 255. Then: help file, NetWare, banner, mail root, MHS version, required
// files and the gateway name. `arguments` is the whole command line, program path first.
void locateHostAndGateway(ConfigSession& session, const std::vector<std::string>& arguments,
                          const CommandLine& commandLine);

// Everything done for the session's gateway before the screens: the gateway
// tree and host registration, the marker, the program files, the database
// location and account, its drive, and the cc:Mail utilities. Also run again
// for another gateway chosen later.
void setUpGateway(ConfigSession& session, const CommandLine& commandLine);

// The help file of a program path: its last three characters replaced by
// "HLP" when that file exists, else programDir + "ZVCCMAIL.HLP".
std::string helpFileOf(const std::string& programPath, const std::string& programDir);

// The program's directory: its path up to and including the last ':', '\' or
// '/' (empty when there is none).
std::string programDirOf(const std::string& programPath);

}  // namespace zv::config
