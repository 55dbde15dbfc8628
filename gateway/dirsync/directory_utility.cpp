// The directory runs of IMPORT.EXE and EXPORT.EXE.
#include "gateway/dirsync/directory_utility.h"

#include <string>

#include "gateway/control/utility_runner.h"

namespace zv::gateway::dirsync {

int runDirectoryUtility(const control::RunContext& context, const char* program, const char* label,
                        const char* fileName) {
    static const char* const kLoginMessage =
        "Invalid post office name, password, or post office is down.\a\n";
    const control::GatewaySettings& settings = context.settings;
    // One blank separates the parts, and the @ stands directly before the file name: ZVCCMAIL.IMP
    // gives a tail ending in "@ZVCCMAIL.IMP DIRECTORY/PROP".
    const std::string tail = "NAME/1 " + settings.postOfficeName + " " +
                             settings.postOfficePassword + " " + settings.ccMailPath + " @" +
                             fileName + " DIRECTORY/PROP";
    const int result = control::runUtility(context, program, tail);
    // This check can end the program, so the return below is reached only when the utility was
    // started.
    control::checkUtilityResult(program, label, result, kLoginMessage);
    return result;
}

}  // namespace zv::gateway::dirsync
