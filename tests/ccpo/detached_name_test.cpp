// Names of detached files, and the key that tells a repeated import.
#include <gtest/gtest.h>

#include "sim/ccpo/message_export.h"
#include "sim/ccpo/message_import.h"

namespace zv::sim {
namespace {

// Checks how a file name from a message is made into a single plain name, how a number is worked
// into a name to give a variant, and which parts of an import message decide its key. The key test
// changes one copy of a message step by step and compares the keys after each change.
TEST(DetachedName, PlainNamesOnly) {
    // Separators, colons, blanks and tabs become underscores but dots stay, so "..\..\" is reduced
    // to ".._.._" inside one name. A name that is empty or just ".." has nothing usable and
    // becomes FILE.
    const std::pair<const char*, const char*> cases[] = {
        {"REPORT.DOC", "REPORT.DOC"},
        {"my report.doc", "my_report.doc"},
        {"..\\..\\ZVCCMAIL.INI", ".._.._ZVCCMAIL.INI"},
        {"C:evil/x", "C_evil_x"},
        {"tab\there", "tab_here"},
        {"..", "FILE"},
        {"", "FILE"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(detachableName(in), out) << in;
    }
    // The 104 characters are cut to 64 by shortening the stem to 60, which keeps the extension.
    const std::string longName = detachableName(std::string(100, 'a') + ".txt");
    EXPECT_EQ(longName.size(), 64u);
    EXPECT_EQ(longName.substr(60), ".txt");
    EXPECT_EQ(variantName("REPORT.DOC", 1), "REPORT~1.DOC");
    EXPECT_EQ(variantName("README", 12), "README~12");
    EXPECT_EQ(variantName(".profile", 2), ".profile~2");
}

TEST(ImportKey, IgnoresRecipientsOnly) {
    ImportMessage a;
    a.sender = "x@Y at G";
    a.dateText = "1/2/96 3:04PM";
    a.subject = "s";
    a.text = "body";
    a.recipients = {{RecipientField::To, false, "Jones, Ann", 4}};
    ImportMessage b = a;
    b.recipients = {{RecipientField::To, true, "Jones, Ann", 4},
                    {RecipientField::Cc, false, "z", 5}};
    const std::vector<StoredFile> files = {{"F", std::nullopt, "bytes"}};
    EXPECT_EQ(importKeyOf(a, files), importKeyOf(b, files));
    EXPECT_NE(importKeyOf(a, files), importKeyOf(a, {{"F", std::nullopt, "other"}}));
    b.text = "body2";
    EXPECT_NE(importKeyOf(a, files), importKeyOf(b, files));
    // Starting again from a drops "body2", which would make the keys differ by itself. Moving the
    // s from the subject to the end of the sender leaves the two fields equal when simply joined.
    b = a;
    b.subject = "";
    b.sender = "x@Y at Gs";  // the fields are kept apart
    EXPECT_NE(importKeyOf(a, files), importKeyOf(b, files));
}

}  // namespace
}  // namespace zv::sim
