// Environment variables of the process, read at each call so a value set
// meanwhile (setenv in tests) is seen at once.
#include "platform/environment.h"

#include <cstdlib>

namespace zv::platform {

std::optional<std::string> environmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace zv::platform
