// Command-line options of the mhsim commands: positional arguments first,
// then "--name value" pairs (or "--name" alone for switches). Options that
// take an address or a file may be given more than once.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zv::sim {

struct OptionRule {
    std::string name;         // without the leading "--"
    bool takesValue = true;   // false: a switch
    bool repeatable = false;  // may be given more than once
};

struct CommandOptions {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> values;  // switches hold one empty value

    bool has(const std::string& name) const { return values.count(name) != 0; }
    // The value of a single-valued option, or the fallback.
    std::string value(const std::string& name, const std::string& fallback = "") const;
    const std::vector<std::string>& all(const std::string& name) const;
};

// Parses args; on failure returns none and sets *problem to a message for
// the user ("unknown option --x", "--to needs a value", ...).
std::optional<CommandOptions> parseCommandOptions(const std::vector<std::string>& args,
                                                  const std::vector<OptionRule>& rules,
                                                  std::string* problem);

}  // namespace zv::sim
