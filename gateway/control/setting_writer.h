// The gateway's writeSetting: the settings file is rewritten and a failure
// is logged, as every gateway caller needs.
#pragma once

#include <string>

namespace zv::gateway::control {

// True when the file holds the value (written or unchanged); otherwise the
// failure has been logged and the settings file is as it was.
bool writeGatewaySetting(const std::string& key, const std::string& value);

}  // namespace zv::gateway::control
