// Environment variables.
#pragma once

#include <optional>
#include <string>

namespace zv::platform {

// The value of a variable, none when it is not set.
std::optional<std::string> environmentValue(const std::string& name);

}  // namespace zv::platform
