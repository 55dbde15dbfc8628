// The configuration program's command line: an optional gateway name, then
// optional database path options (-Dpath, /Dpath or \Dpath).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zv::config {

struct CommandLine {
    // The first argument when it is at most 8 characters and not a -D option,
    // cut at its first space or tab and upper-cased; none when absent or empty.
    std::optional<std::string> gatewayName;
    // The last -D option's path: one character gets a colon (F gives F:), a
    // text longer than 2 characters is normalised; upper case.
    std::optional<std::string> databasePath;
};

// `arguments` is the whole command line, program path first.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// A database path as the program uses it: upper case, normalised when longer
// than 2 characters.
std::string normaliseDatabasePath(const std::string& path);

// Gateway names: 1 to 8 of A-Z, a-z, 0-9, '-', '$', '#'.
bool isValidGatewayName(const std::string& name);

}  // namespace zv::config
