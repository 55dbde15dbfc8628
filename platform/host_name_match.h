// Case-insensitive look-up of a name in one host directory, the way DOS
// names reach host files whose on-disk case differs. Internal to platform/.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zv::platform {

// The entry of host directory `directory` equal to `name` ignoring ASCII case
// and accepted by `accept` (when given), the first in byte order; nullopt
// when there is none or the directory cannot be read (*opened, when given,
// tells the two apart).
std::optional<std::string> firstEntryIgnoringCase(
    const std::string& directory, const std::string& name,
    const std::function<bool(const std::string&)>& accept = {}, bool* opened = nullptr);

}  // namespace zv::platform
