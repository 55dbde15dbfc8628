// ccpo's usage lines and help text.
#include "sim/ccpo/admin_usage.h"

#include <cstdio>

#include "common/command_help.h"

namespace zv::sim {

// Holds the fixed texts of the administrator commands and the one path by which a bad command line
// is answered. adminUsageError joins the caller's problem text with kAdminUsage, sends the result
// to standard error and hands back the exit code. Both constants have external linkage only
// because the included header declares them extern; without that, const at namespace scope would
// stay private to this file.
const char* const kAdminUsage =
    "Usage: ccpo init DIR --name PO --password PW\n"
    "       ccpo gateway add DIR NAME --password PW\n"
    "       ccpo user add DIR NAME | user remove DIR NAME | user list DIR\n"
    "       ccpo send DIR --from USER --to ADDR [--cc ADDR] [--bcc ADDR] --subject S\n"
    "                 [--body-file F] [--attach FILE] [--receipt]\n"
    "       ccpo inbox DIR USER\n"
    "       ccpo directory DIR\n"
    "       ccpo down DIR | ccpo up DIR\n"
    "       ccpo --help | --version\n";

// Exit codes are typed in by hand here and nothing ties them to the values the commands return, so
// a changed code needs an edit in this text too.
const char* const kAdminHelp =
    "\n"
    "The cc:Mail post office stand-in. DIR is the post office directory (the\n"
    "cc:Mail path, holding CLANDATA); a host path or a DOS path.\n"
    "\n"
    "  init        make a post office with its name and password\n"
    "  gateway add add a gateway account (the \"at\" name of its users)\n"
    "  user        add, remove or list the post office's users\n"
    "  send        send a message from a user; an address \"NAME at GATEWAY\"\n"
    "              waits in that gateway's queue. --to, --cc, --bcc and --attach\n"
    "              may be given more than once\n"
    "  inbox       every message in a user's mailbox: sender, recipients, subject,\n"
    "              date, text, attached files with their sizes\n"
    "  directory   the post office directory: local users and remote entries\n"
    "  down, up    shut the post office down (CCPODOWN) or start it again\n"
    "\n"
    "Run under the name IMPORT.EXE or EXPORT.EXE it is that cc:Mail utility and\n"
    "takes the utility's command line.\n"
    "\n"
    "Exit codes: 0 done, 1 refused (a name that exists or is unknown), 2 usage\n"
    "error, 5 an input file missing or unreadable, 6 DIR is no post office,\n"
    "7 the post office could not be read, locked or written.\n";

int adminUsageError(const std::string& problem) {
    // The temporary string lives until the full expression ends, so c_str() stays valid during
    // fputs.
    std::fputs(common::usageErrorText("ccpo", problem, kAdminUsage).c_str(), stderr);
    return common::kUsageExitCode;
}

}  // namespace zv::sim
