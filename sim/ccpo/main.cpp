// ccpo, the post office stand-in. Under the name IMPORT.EXE or EXPORT.EXE
// (case ignored) it is that cc:Mail utility and takes the command tail as its
// arguments; under any other name it takes the administrator commands.
#include <cstdio>
#include <string>
#include <vector>

#include "common/command_help.h"
#include "platform/ascii_case.h"
#include "sim/ccpo/admin_commands.h"
#include "sim/ccpo/admin_usage.h"
#include "sim/ccpo/utilities.h"

int main(int argc, char** argv) {
    std::string name = argc > 0 ? argv[0] : "ccpo";
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (zv::platform::equalsIgnoreCaseAscii(name, "IMPORT.EXE") ||
        zv::platform::equalsIgnoreCaseAscii(name, "EXPORT.EXE")) {
        std::string tail;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            tail += (i == 0 ? "" : " ") + arguments[i];
        }
        return zv::platform::equalsIgnoreCaseAscii(name, "IMPORT.EXE")
                   ? zv::sim::runImportUtility(tail)
                   : zv::sim::runExportUtility(tail);
    }
    if (!arguments.empty() && zv::common::isHelpWord(arguments[0], true)) {
        std::printf("%s%s", zv::sim::kAdminUsage, zv::sim::kAdminHelp);
        return 0;
    }
    if (!arguments.empty() && zv::common::isVersionWord(arguments[0])) {
        std::fputs(zv::common::versionText("ccpo").c_str(), stdout);
        return 0;
    }
    return zv::sim::runAdminCommand(arguments);
}
