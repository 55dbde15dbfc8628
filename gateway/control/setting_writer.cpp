// The gateway side of writeSetting: failures become log lines.
#include "gateway/control/setting_writer.h"

#include "common/settings_file.h"
#include "gateway/control/activity_log.h"

namespace zv::gateway::control {

bool writeGatewaySetting(const std::string& key, const std::string& value) {
    // There is no default label, so a compiler with switch warnings on can point out a result
    // added later.
    switch (common::writeSetting(key, value)) {
        case common::WriteSettingResult::Written:
        case common::WriteSettingResult::Unchanged:
            return true;
        case common::WriteSettingResult::TempFileError:
            logMessage("Error Creating Temporary File!\n\a");
            return false;
        case common::WriteSettingResult::ReplaceError:
            // The two parts are joined without a separator, so the directory must end in a
            // backslash, as the one startGateway sets does.
            logPrintf("Error Updating Settings File %s%s!\n\a", common::settingsDirectory().c_str(),
                      common::kSettingsFileName);
            return false;
    }
    // Reached only for a value outside the cases above: it counts as failure, but nothing is
    // logged.
    return false;
}

}  // namespace zv::gateway::control
