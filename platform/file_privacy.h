// Whether a file that holds passwords is kept from other users: what an
// installation check asks of the settings file and the network file.
#pragma once

#include <optional>
#include <string>

namespace zv::platform {

// True when only the file's owner may read or write it (no group or other
// permission bits); none when the file cannot be looked at.
std::optional<bool> isPrivateFile(const std::string& path);

}  // namespace zv::platform
