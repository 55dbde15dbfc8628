// zvccmail, the configuration program: installs a gateway into the MHS host,
// collects and proves its first settings at the console, then edits its
// settings and tables in full-screen menus and forms.
#include <cstdio>
#include <string>
#include <vector>

#include "common/command_help.h"
#include "config/command_line.h"
#include "config/config_session.h"
#include "config/main_menu.h"
#include "config/startup.h"

namespace {

// "-h" is a valid gateway name here, so only the long forms are options.
const char kUsage[] = "Usage: zvccmail [GATEWAY] [-DPATH]\n";

const char kHelp[] =
    "\n"
    "Installs the cc:Mail gateway GATEWAY (an MHS host name of up to 8 of A-Z,\n"
    "0-9, -, # and $) into the MHS host, or updates it, then configures it.\n"
    "Without a name the installed gateway is used, or a name is asked for.\n"
    "\n"
    "  -DPATH      the cc:Mail post office database directory for this run\n"
    "              (also /DPATH; a single letter names a drive)\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "Environment: MAIL (the MHS mail root) or MV (the MHS volume root),\n"
    "NONETWARE, ZV_DRIVES (drive letters), ZV_NETWORK (the network file).\n"
    "Keys: Enter, Esc, F1 help; Ctrl-Enter (or F10) accepts a form.\n"
    "\n"
    "Exit codes: 0 normal end, 1 Esc at a console prompt, 4 post office shut\n"
    "down, 255 set-up failure.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && zv::common::isHelpWord(argv[1], false)) {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc >= 2 && zv::common::isVersionWord(argv[1])) {
        std::fputs(zv::common::versionText("zvccmail").c_str(), stdout);
        return 0;
    }
    using namespace zv::config;
    std::vector<std::string> arguments(argv, argv + argc);
    CommandLine commandLine = parseCommandLine(arguments);
    ConfigSession& session = currentSession();
    locateHostAndGateway(session, arguments, commandLine);
    for (;;) {
        setUpGateway(session, commandLine);
        runScreens(session);
    }
}
