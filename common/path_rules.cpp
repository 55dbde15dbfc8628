// Path normalisation: host paths and single-backslash paths are first written
// in drive form, NetWare paths become network paths, and every directory path
// ends in exactly one backslash.
#include "common/path_rules.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/drives.h"

namespace zv::common {

namespace {

// The host-path and current-drive rules of this platform, in front of the
// DOS rules.
std::string inDriveForm(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        std::optional<std::string> drivePath = platform::drivePathOfHostPath(path);
        return drivePath ? *drivePath : path;
    }
    if (!path.empty() && path[0] == '\\' && (path.size() == 1 || path[1] != '\\')) {
        std::string result;
        result += platform::driveLetter(platform::currentDrive());
        result += ':';
        for (char c : path) {
            result += (c == '/') ? '\\' : c;
        }
        return result;
    }
    return path;
}

// SERVER/SYS:MHS/MAIL -> \\SERVER\SYS\MHS\MAIL
std::string netWareToNetwork(const std::string& path) {
    std::string prefixed = "\\\\" + path;
    std::string result = prefixed.substr(0, 2);
    for (std::size_t i = 2; i < prefixed.size(); ++i) {
        char c = prefixed[i];
        if (c == '/' || c == ':') {
            c = '\\';
        }
        if (c == '\\' && result.size() > 2 && result.back() == '\\') {
            continue;
        }
        result += c;
    }
    return result;
}

}  // namespace

std::string normalisePath(const std::string& path) {
    std::string result = inDriveForm(path);
    std::size_t colon = result.find(':');
    if (colon != std::string::npos && colon != 1) {
        result = netWareToNetwork(result);
    }
    while (!result.empty() && (result.back() == '\\' || result.back() == '/')) {
        result.pop_back();
    }
    result += '\\';
    return result;
}

}  // namespace zv::common
