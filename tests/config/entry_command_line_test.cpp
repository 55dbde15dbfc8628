// The configuration program's command line, program directory and help file,
// and the console line editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/command_line.h"
#include "config/console_input.h"
#include "config/startup.h"
#include "tests/common/temp_drive.h"

namespace zv::config {
namespace {

TEST(EntryCommandLine, GatewayNameAndDatabaseOptions) {
    testing::TempDrive drive;  // C: is the host root, F: a scratch drive
    struct Case {
        std::vector<std::string> arguments;  // after the program path
        std::optional<std::string> gateway;
        std::optional<std::string> database;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt, std::nullopt},
        {{"newgw"}, "NEWGW", std::nullopt},
        {{"EIGHTCHR"}, "EIGHTCHR", std::nullopt},
        {{"NINECHARS"}, std::nullopt, std::nullopt},  // too long: not a name
        {{"gw x"}, "GW", std::nullopt},               // cut at the space
        {{" gw"}, std::nullopt, std::nullopt},        // nothing before the space
        {{"GW", "-DF"}, "GW", "F:"},                  // one letter is a drive
        {{"-dk"}, std::nullopt, "K:"},                // an option is never the name
        {{"GW", "/dserver/sys:ccmail"}, "GW", "\\\\SERVER\\SYS\\CCMAIL\\"},
        {{"GW", "\\Df:\\cc\\data"}, "GW", "F:\\CC\\DATA\\"},
        {{"GW", "-Df:"}, "GW", "F:"},                  // two characters stay as they are
        {{"GW", "-D"}, "GW", std::nullopt},            // needs a third character
        {{"GW", "-XF"}, "GW", std::nullopt},           // not a D option
        {{"GW", "-DA", "-DB"}, "GW", "B:"},            // the last one counts
        {{"GW", "-D/srv/po"}, "GW", "C:\\SRV\\PO\\"},  // a host path in drive form
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"ZVCCMAIL.EXE"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        CommandLine line = parseCommandLine(arguments);
        std::string shown = c.arguments.empty() ? "(none)" : c.arguments.back();
        EXPECT_EQ(line.gatewayName, c.gateway) << shown;
        EXPECT_EQ(line.databasePath, c.database) << shown;
    }
}

TEST(EntryCommandLine, GatewayNameCharacters) {
    for (const char* good : {"A", "newgw", "GW-1", "$#-09Zz", "ABCDEFGH"}) {
        EXPECT_TRUE(isValidGatewayName(good)) << good;
    }
    for (const char* bad : {"", "NEW*GW", "ABCDEFGHI", "A.B", "..", "A\\B", "A/B", "A B", "F:"}) {
        EXPECT_FALSE(isValidGatewayName(bad)) << bad;
    }
}

TEST(EntryCommandLine, ProgramDirectoryAndHelpFile) {
    testing::TempDrive drive;
    EXPECT_EQ(programDirOf("F:\\KIT\\ZVCCMAIL.EXE"), "F:\\KIT\\");
    EXPECT_EQ(programDirOf("/opt/kit/zvccmail"), "/opt/kit/");
    EXPECT_EQ(programDirOf("A:ZVCCMAIL.EXE"), "A:");
    EXPECT_EQ(programDirOf("zvccmail"), "");

    drive.write("GW/PUBLIC/GWCONFIG.HLP", "@100\r\n");
    EXPECT_EQ(helpFileOf("F:\\GW\\PUBLIC\\GWCONFIG.EXE", "F:\\GW\\PUBLIC\\"),
              "F:\\GW\\PUBLIC\\GWCONFIG.HLP");
    EXPECT_EQ(helpFileOf("F:\\KIT\\zvccmail", "F:\\KIT\\"), "F:\\KIT\\ZVCCMAIL.HLP");
}

TEST(EntryConsoleLine, EditingEscAndMask) {
    struct Case {
        std::vector<ui::Key> keys;
        std::size_t maxLength;
        bool masked;
        std::optional<std::string> line;
        std::string echo;
    };
    const std::vector<Case> cases = {
        {{'a', 'b', ui::kKeyEnter}, 8, false, "ab", "ab"},
        {{'a', 'b', ui::kKeyCtrlEnter}, 8, false, "ab", "ab"},  // LF ends the line too
        {{'a', 'x', ui::kKeyBackspace, 'b', ui::kKeyEnter}, 8, false, "ab", "ax\b \bb"},
        {{ui::kKeyBackspace, ui::kKeyEnter}, 8, false, "", ""},
        {{'1', '2', '3', '4', ui::kKeyEnter}, 3, false, "123", "123"},  // the rest is dropped
        {{'s', 'e', 'c', ui::kKeyEnter}, 40, true, "sec", "***"},
        {{'s', 'e', ui::kKeyEsc, 'x'}, 40, true, std::nullopt, "**"},
        {{'s', 3}, 40, false, std::nullopt, "s"},                            // Ctrl-C as Esc
        {{ui::kKeyUp, ui::kKeyF1, 'a', ui::kKeyEnter}, 8, false, "a", "a"},  // other keys ignored
    };
    for (const Case& c : cases) {
        std::size_t next = 0;
        std::string echo;
        std::optional<std::string> line =
            editConsoleLine([&] { return next < c.keys.size() ? c.keys[next++] : ui::kKeyEsc; },
                            [&](const std::string& text) { echo += text; }, c.maxLength, c.masked);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(echo, c.echo);
    }
}

}  // namespace
}  // namespace zv::config
