// Parsing of the configuration program's command line. A first argument that
// is a -D option is an option only, never a gateway name.
#include "config/command_line.h"

#include "common/path_rules.h"
#include "platform/ascii_case.h"

namespace zv::config {

namespace {

constexpr std::size_t kMaxGatewayName = 8;

bool isDatabaseOption(const std::string& argument) {
    return argument.size() >= 3 &&
           (argument[0] == '-' || argument[0] == '/' || argument[0] == '\\') &&
           (argument[1] == 'D' || argument[1] == 'd');
}

}  // namespace

std::string normaliseDatabasePath(const std::string& path) {
    // Normalised before upper-casing, so a host path still finds its drive.
    return platform::upperAscii(path.size() > 2 ? common::normalisePath(path) : path);
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    if (arguments.size() >= 2 && arguments[1].size() <= kMaxGatewayName &&
        !isDatabaseOption(arguments[1])) {
        std::string name = arguments[1].substr(0, arguments[1].find_first_of(" \t"));
        if (!name.empty()) {
            result.gatewayName = platform::upperAscii(name);
        }
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (!isDatabaseOption(arguments[i])) {
            continue;
        }
        std::string path = arguments[i].substr(2);
        if (path.size() == 1) {
            path += ':';
        }
        result.databasePath = normaliseDatabasePath(path);
    }
    return result;
}

bool isValidGatewayName(const std::string& name) {
    if (name.empty() || name.size() > kMaxGatewayName) {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '$' || c == '#';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace zv::config
