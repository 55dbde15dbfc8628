// Environment variables.
#pragma once

#include <optional>
#include <string>

namespace zv::platform {

// The value of a variable, none when it is not set.
std::optional<std::string> environmentValue(const std::string& name);

// The host path of the running program's file, for a program started by a
// bare name (found on PATH); none when the system cannot tell.
std::optional<std::string> executablePath();

}  // namespace zv::platform
