// Options of the mhsim commands: positional arguments, repeatable options,
// switches, and the problems reported for bad command lines.
#include "sim/mhsim/command_options.h"

#include <gtest/gtest.h>

namespace zv::sim {
namespace {

// Parses argument lists against one small rule table and checks the options or the problem text
// that comes back. In a rule the first flag says that the option takes a value, which is the
// default, and the second that it may be repeated, which is not.
const std::vector<OptionRule> kRules = {{"to", true, true}, {"subject"}, {"quiet", false}};

TEST(CommandOptions, PositionalRepeatableAndSwitches) {
    std::string problem;
    auto options = parseCommandOptions(
        {"ROOT", "--to", "a@B", "GW", "--to", "c@D", "--quiet", "--subject", "--x"}, kRules,
        &problem);
    // Stops here on failure, since the result is dereferenced below.
    ASSERT_TRUE(options) << problem;
    EXPECT_EQ(options->positional, (std::vector<std::string>{"ROOT", "GW"}));
    EXPECT_EQ(options->all("to"), (std::vector<std::string>{"a@B", "c@D"}));
    // An option that takes a value consumes the next argument even if it begins with dashes.
    EXPECT_EQ(options->value("subject"), "--x");
    EXPECT_TRUE(options->has("quiet"));
    EXPECT_EQ(options->value("missing", "fallback"), "fallback");
}

TEST(CommandOptions, BadCommandLinesAreNamed) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--cc", "x"}, "unknown option --cc"},
        {{"--to"}, "--to needs a value"},
        {{"--subject", "a", "--subject", "b"}, "--subject may be given only once"},
    };
    for (const auto& [args, expected] : cases) {
        std::string problem;
        EXPECT_FALSE(parseCommandOptions(args, kRules, &problem));
        EXPECT_EQ(problem, expected);
    }
}

}  // namespace
}  // namespace zv::sim
