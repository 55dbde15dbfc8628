// Running the cc:Mail utilities IMPORT.EXE and EXPORT.EXE from the gateway's
// PUBLIC directory, and the exit-code handling that all their callers share.
#pragma once

#include <string>

#include "gateway/control/run_context.h"

namespace zv::gateway::control {

// The child's exit code, or -1 when it could not be started.
int runUtility(const RunContext& context, const std::string& programName,
               const std::string& argumentText);

// Appends " " + the value of the setting (ImportMsgParms, ExportMsgParms)
// to the tail when that setting is non-empty.
std::string withExtraParameters(const std::string& tail, const std::string& settingKey);

// The shared handling of a result: -1 logs "Error Executing %s.\n" and exits
// the gateway with code 1; another non-zero result logs "<label> returned
// error %d (%Xh)\n"; 3 and 4 also log the login message and wait 540 ticks.
// `label` is "IMPORT" or "EXPORT".
void checkUtilityResult(const std::string& programName, const std::string& label, int result,
                        const std::string& loginMessage);

}  // namespace zv::gateway::control
