// zvccin, the gateway program: started by the MHS host once per delivery
// cycle with the gateway directory and a temporary directory.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gateway/control/run_cycle.h"
#include "gateway/control/startup.h"

namespace {

const char kUsage[] =
    "Usage: zvccin [/NE] [/NX] [/NS] GATEWAY-DIRECTORY TEMP-DIRECTORY\n"
    "\n"
    "Runs one delivery cycle of the cc:Mail gateway whose directory is given:\n"
    "messages queued by MHS are imported into cc:Mail, messages from cc:Mail\n"
    "users are queued for MHS, and the user directories are kept in step.\n"
    "\n"
    "  /NE, /NX, /NS   memory swapping options (accepted and logged; no effect here)\n"
    "  --help          this text        --version   the version\n"
    "\n"
    "Environment: MAIL (the MHS mail root) or MV (the MHS volume root),\n"
    "NONETWARE, ZV_DRIVES (drive letters), ZV_NETWORK (the network file).\n"
    "Exit codes: 0 run completed, 1 a cc:Mail utility could not be started,\n"
    "5 post office down, 255 start-up failure.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zvccin %s\n", zv::gateway::control::kVersionText);
        return 0;
    }
    std::vector<std::string> arguments(argv, argv + argc);
    return zv::gateway::control::runGateway(arguments);
}
