// zvccin, the gateway program: started by the MHS host once per delivery
// cycle with the gateway directory and a temporary directory.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_help.h"
#include "gateway/control/run_cycle.h"
#include "gateway/control/startup.h"

static_assert(std::string_view(zv::gateway::control::kVersionText) == zv::common::kProductVersion);

namespace {

const char kUsage[] = "Usage: zvccin [/NE] [/NX] [/NS] GATEWAY-DIRECTORY TEMP-DIRECTORY\n";

const char kHelp[] =
    "\n"
    "Runs one delivery cycle of the cc:Mail gateway whose directory is given:\n"
    "messages queued by MHS are imported into cc:Mail, messages from cc:Mail\n"
    "users are queued for MHS, and the user directories are kept in step.\n"
    "The MHS host starts it as PUBLIC\\INPOST.EXE of the gateway directory.\n"
    "\n"
    "  /NE, /NX, /NS   memory swapping options (accepted and logged; no effect here)\n"
    "  --help, -h      this text\n"
    "  --version       the version\n"
    "\n"
    "Environment: MAIL (the MHS mail root) or MV (the MHS volume root),\n"
    "NONETWARE, ZV_DRIVES (drive letters), ZV_NETWORK (the network file),\n"
    "ZV_TICK_MS (length of a clock tick in milliseconds).\n"
    "Log: PUBLIC\\ZVCCMAIL.LOG in the gateway directory.\n"
    "\n"
    "Exit codes: 0 done, 1 a cc:Mail utility could not be started, 2 work left\n"
    "undone by a fault, 3 another run of this gateway in progress, 5 post office\n"
    "down, 255 start-up failure.\n";

// A run refused for too few arguments keeps its own message on standard
// output; the way to help follows the banner on standard error, at exit.
void pointToHelp() {
    std::fputs(zv::common::helpPointer("zvccin").c_str(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    // --help and --version stand first; with two more arguments the first
    // stands in option position, where the gateway ignores what it does
    // not know, so that is a run.
    if (arguments.size() >= 2 && arguments.size() <= 3) {
        if (zv::common::isHelpWord(arguments[1], true)) {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (zv::common::isVersionWord(arguments[1])) {
            std::fputs(zv::common::versionText("zvccin").c_str(), stdout);
            return 0;
        }
    }
    if (arguments.size() < 3) {
        std::atexit(pointToHelp);
    }
    return zv::gateway::control::runGateway(arguments);
}
