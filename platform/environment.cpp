// Environment variables of the process, read at each call so a value set
// meanwhile (setenv in tests) is seen at once.
#include "platform/environment.h"

#include <unistd.h>

#include <climits>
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

namespace zv::platform {

std::optional<std::string> executablePath() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace zv::platform
