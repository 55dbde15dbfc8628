// The cc:Mail utility runner. There is no memory swapping on this host: the
// utilities are always started as ordinary child programs from the current
// directory (the gateway's PUBLIC), and the swap options have no effect
// beyond the lines logged at start-up.
#include "gateway/control/utility_runner.h"

#include <cstdio>

#include "common/settings_file.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/fatal_exit.h"
#include "platform/child_program.h"
#include "platform/clock.h"

namespace zv::gateway::control {

namespace {
constexpr long kLoginFailureWait = 540;
constexpr int kLoginRejected = 3;
constexpr int kPostOfficeDown = 4;
}  // namespace

int runUtility(const RunContext&, const std::string& programName, const std::string& argumentText) {
    // What the gateway logged and printed must reach the log and the console
    // before the child's output.
    flushLog();
    std::fflush(stderr);
    return platform::runChildProgram(programName, argumentText);
}

std::string withExtraParameters(const std::string& tail, const std::string& settingKey) {
    std::string extra = common::readSetting(settingKey, "");
    return extra.empty() ? tail : tail + " " + extra;
}

void checkUtilityResult(const std::string& programName, const std::string& label, int result,
                        const std::string& loginMessage) {
    if (result == -1) {
        std::string message = "Error Executing " + programName + ".\n";
        fatalExit(message, 0, 1);
    }
    if (result == 0) {
        return;
    }
    logPrintf("%s returned error %d (%Xh)\n", label.c_str(), result, static_cast<unsigned>(result));
    if (result == kLoginRejected || result == kPostOfficeDown) {
        logMessage(loginMessage);
        flushLog();
        platform::waitTicks(kLoginFailureWait);
    }
}

}  // namespace zv::gateway::control
