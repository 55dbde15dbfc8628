// The utilities' command tail as the gateway and the configuration program write it.
#include "sim/ccpo/utility_command.h"

#include <gtest/gtest.h>

namespace zv::sim {
namespace {

// Splits command tails into account, password, database path, response file and keywords, and
// checks that incomplete ones are refused. Each tail is parsed on its own and yields either a
// filled command or an error text.
TEST(UtilityCommand, SplitsTheCallersTails) {
    struct Case {
        const char* tail;
        const char* account;
        const char* password;
        const char* path;
        const char* response;
        std::vector<std::string> keywords;
    };
    // An account may contain blanks: in "Jones, Ann PW C:\PO\" the word just before the path is
    // the password and all ahead of it is the account. Two blanks before the path mean an empty
    // password, as in "PO  K:\".
    const Case cases[] = {
        {"NAME/1 ACCOUNTING SECRET K:\\CCDATA\\ @INPUT.DAT",
         "ACCOUNTING",
         "SECRET",
         "K:\\CCDATA\\",
         "INPUT.DAT",
         {}},
        {"NAME/1 MHSGATE PW K:\\CCDATA\\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN",
         "MHSGATE",
         "PW",
         "K:\\CCDATA\\",
         "EXPORT.DAT",
         {"FILES/DETACH", "END/1", "FORMAT/FAN"}},
        {"name/1 PO  K:\\ @NUL HEADINGS", "PO", "", "K:\\", "NUL", {"HEADINGS"}},
        {"NAME/1 Jones, Ann PW C:\\PO\\ @ZVCCMAIL.IMP DIRECTORY/PROP",
         "Jones, Ann",
         "PW",
         "C:\\PO\\",
         "ZVCCMAIL.IMP",
         {"DIRECTORY/PROP"}},
    };
    for (const Case& c : cases) {
        const UtilityCommandParse parse = parseUtilityTail(c.tail);
        ASSERT_TRUE(parse.ok) << c.tail << ": " << parse.error;
        EXPECT_EQ(parse.command.account, c.account);
        EXPECT_EQ(parse.command.password, c.password);
        EXPECT_EQ(parse.command.databasePath, c.path);
        EXPECT_EQ(parse.command.responseFile, c.response);
        EXPECT_EQ(parse.command.keywords, c.keywords);
    }
}

TEST(UtilityCommand, RefusesIncompleteTailsWithoutShowingThePassword) {
    // In order, these lack everything, the NAME/1 at the start, the response file, one of the two
    // words before the path, and the name after the @ sign.
    const char* tails[] = {"", "PO SECRET K:\\ @INPUT.DAT", "NAME/1 PO SECRET K:\\",
                           "NAME/1 SECRET K:\\ @INPUT.DAT", "NAME/1 PO SECRET K:\\ @"};
    for (const char* tail : tails) {
        const UtilityCommandParse parse = parseUtilityTail(tail);
        EXPECT_FALSE(parse.ok) << tail;
        EXPECT_FALSE(parse.error.empty());
        // This holds for the fourth tail as well, where the word stands alone and could be taken
        // for the account.
        EXPECT_EQ(parse.error.find("SECRET"), std::string::npos) << parse.error;
    }
}

}  // namespace
}  // namespace zv::sim
