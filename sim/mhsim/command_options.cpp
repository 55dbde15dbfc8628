// Parsing of "--name value" options after the positional arguments.
#include "sim/mhsim/command_options.h"

namespace zv::sim {

// Splits arguments into positional ones and named options, checked against a rule table, and gives
// access to the result. Values are kept per name in the order given, so value returns the last one
// and all returns the whole list. A switch is stored as one empty string, which makes has the way
// to test for it.
std::string CommandOptions::value(const std::string& name, const std::string& fallback) const {
    auto found = values.find(name);
    if (found == values.end() || found->second.empty()) {
        return fallback;
    }
    return found->second.back();
}

const std::vector<std::string>& CommandOptions::all(const std::string& name) const {
    // Static because a reference is returned: a local empty list would be gone when the caller
    // reads it.
    static const std::vector<std::string> kNone;
    auto found = values.find(name);
    return found == values.end() ? kNone : found->second;
}

std::optional<CommandOptions> parseCommandOptions(const std::vector<std::string>& args,
                                                  const std::vector<OptionRule>& rules,
                                                  std::string* problem) {
    CommandOptions result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "--", a "-x" and plain words are all positional, wherever they stand among the
        // options.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            result.positional.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        const OptionRule* rule = nullptr;
        for (const OptionRule& candidate : rules) {
            if (candidate.name == name) {
                rule = &candidate;
            }
        }
        if (rule == nullptr) {
            *problem = "unknown option " + arg;
            return std::nullopt;
        }
        if (!rule->repeatable && result.has(name)) {
            *problem = arg + " may be given only once";
            return std::nullopt;
        }
        if (!rule->takesValue) {
            result.values[name].push_back("");
            continue;
        }
        if (i + 1 >= args.size()) {
            *problem = arg + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, even when it starts with "--", and
        // the increment keeps the loop from reading it again.
        result.values[name].push_back(args[++i]);
    }
    return result;
}

}  // namespace zv::sim
