// The General Gateway Configuration form: what a save writes and in which
// order, the checks with their messages and the field the cursor returns to,
// the account checks through EXPORT.EXE, and Esc with and without changes.
#include <gtest/gtest.h>

#include <map>

#include "config/settings_screens.h"
#include "screens_site.h"

namespace zv::config {
namespace {

using testing::operator+;
using testing::replaceWith;
using testing::ScreenSite;
using testing::typed;

// kWidths, kRows and kColumns run in parallel and are indexed by the field number less 1, with the
// fields numbered 1 to 11. A field added to the form needs an entry in all three, at the same
// place.
constexpr int kWidths[] = {2, 2, 2, 2, 40, 40, 40, 40, 68, 40, 40};
// Screen row and column of each field (window rows 4-20, columns 2-77).
constexpr int kRows[] = {0, 1, 1, 2, 4, 5, 6, 7, 10, 13, 14};
// Relative to the window's inside: the tests add 5 to a row and 3 to a column. Field 5 at row 4,
// column 32 is thus on screen row 9, column 35.
constexpr int kColumns[] = {32, 40, 50, 34, 32, 32, 32, 32, 2, 32, 32};

// Keys that walk the form from field 1 and replace the values given.
std::vector<ui::Key> fill(const std::map<int, std::string>& values) {
    // A field missing from the map is passed with Enter and keeps its value, while one mapped to
    // an empty string is cleared. The lookup uses find so that the two stay apart.
    std::vector<ui::Key> keys;
    for (int field = 1; field <= 11; ++field) {
        auto it = values.find(field);
        if (it != values.end()) {
            keys = keys + replaceWith(it->second, kWidths[field - 1]);
        }
        keys.push_back(ui::kKeyEnter);
    }
    return keys;
}

// The fields that must be filled in but have no default. Field 7, the gateway name, is required
// too but already holds MHS.
const std::map<int, std::string> kGoodValues = {
    {5, "PO1"}, {6, "SECRET"}, {8, "GWPASS"}, {9, "F:\\PO"}};

// Changes win over the good values, so a case names only what it breaks; {6, ""} clears the
// password and leaves the other three good.
std::map<int, std::string> goodWith(const std::map<int, std::string>& changes) {
    std::map<int, std::string> values = kGoodValues;
    for (const auto& [field, value] : changes) {
        values[field] = value;
    }
    return values;
}

TEST(ScreensGeneralForm, SaveWritesTheKeysInOrderAndEmptiesTheLastUserScan) {
    ScreenSite site;
    // The value of an earlier scan. A save must drop this line, and the exact comparison below
    // would show it if it stayed.
    site.writePublic("ZVCCMAIL.INI", "cc:Mail-Last-User-Scan=2026-12-1-5\r\n");
    site.terminal.addKeys(fill(kGoodValues) + std::vector<ui::Key>{ui::kKeyCtrlEnter});
    runGeneralConfiguration(site.session);

    // Fields 1 to 4 and 7 were not typed, so their defaults 70, 0, 23, 1 and MHS are written. The
    // path gains a closing backslash, and the empty fields 10 and 11 produce no line.
    EXPECT_EQ(site.settings(),
              "SMF-version=70\r\nDir-Sync-Start=0\r\nDir-Sync-End=23\r\n"
              "cc:Mail-Post-Office-Name=PO1\r\ncc:Mail-Post-Office-Password=SECRET\r\n"
              "cc:Mail-Gateway-Name=MHS\r\ncc:Mail-Gateway-Password=GWPASS\r\n"
              "cc:Mail-Path=F:\\PO\\\r\ncc:Mail-User-Scan-Frequency=1\r\n");
    // EXPORT runs twice, first with the post office account and then with the gateway's. The path
    // already has its closing backslash by then.
    EXPECT_EQ(site.publicFile("EXPORT.LOG"),
              "NAME/1 PO1 SECRET F:\\PO\\ @NUL DIRECTORY/PROP\n"
              "NAME/1 MHS GWPASS F:\\PO\\ @NUL HEADINGS\n");
    EXPECT_EQ(site.session.databasePath, "F:\\PO\\");
    // The passwords were shown masked while typed.
    const ui::Screen& shown = site.at(site.terminal.keysRead() - 1);
    EXPECT_FALSE(ScreenSite::shows(shown, "SECRET"));
    EXPECT_FALSE(ScreenSite::shows(shown, "GWPASS"));
    EXPECT_TRUE(ScreenSite::shows(shown, "******"));
    EXPECT_TRUE(ScreenSite::shows(shown, "[ Gateway Configuration Settings ]"));
}

TEST(ScreensGeneralForm, NumbersAreRewrittenAndHoursOutOfRangeBecome23) {
    struct Case {
        std::map<int, std::string> changes;
        std::string expected;  // lines that must be in the saved file
    };
    // An empty version falls back to 70. Hours outside 0 to 23 become 23, but x counts as 0, which
    // is in range and stays. The scan frequency loses its leading zero and may be as high as 24.
    const std::vector<Case> cases = {
        {{{1, ""}}, "SMF-version=70\r\n"},
        {{{1, "71"}}, "SMF-version=71\r\n"},
        {{{2, "30"}, {3, "-1"}}, "Dir-Sync-Start=23\r\nDir-Sync-End=23\r\n"},
        {{{2, "x"}}, "Dir-Sync-Start=0\r\n"},
        {{{4, "24"}}, "cc:Mail-User-Scan-Frequency=24\r\n"},
        {{{4, "07"}}, "cc:Mail-User-Scan-Frequency=7\r\n"},
    };
    for (const Case& c : cases) {
        ScreenSite site;
        site.terminal.addKeys(fill(goodWith(c.changes)) + std::vector<ui::Key>{ui::kKeyCtrlEnter});
        runGeneralConfiguration(site.session);
        EXPECT_NE(site.settings().find(c.expected), std::string::npos) << site.settings();
    }
}

TEST(ScreensGeneralForm, FailedChecksShowTheirMessageAndPlaceTheCursor) {
    struct Case {
        std::map<int, std::string> changes;
        // One code for each run of EXPORT, in order: "0\n3\n" passes the post office account and
        // refuses the gateway's, which moves the expected field from 5 to 7.
        std::string exportCodes;  // EXPORT.RC
        std::string message;
        int field;
    };
    // Hours of the scan frequency are refused, not adjusted as the sync hours are, and a letter
    // fails like 0 does. Both failures of the path, field 9, bring the cursor to field 7.
    const std::vector<Case> cases = {
        {{{1, "72"}}, "", "SMF Version must be 70 or 71", 1},
        {{{4, "0"}}, "", "Number of hours must be between 1 and 24", 4},
        {{{4, "25"}}, "", "Number of hours must be between 1 and 24", 4},
        {{{4, "a"}}, "", "Number of hours must be between 1 and 24", 4},
        {{{5, ""}}, "", "Field is required.", 5},
        {{{6, ""}}, "", "Field is required.", 6},
        {{{7, ""}}, "", "Field is required.", 7},
        {{{8, ""}}, "", "Field is required.", 8},
        {{{9, ""}}, "", "Field is required.", 7},
        {{{9, "F:\\NOWHERE"}}, "", "cc:Mail Database not found beneath specified directory.", 7},
        {{}, "3\n", "Invalid post office name or password", 5},
        {{}, "4\n", "cc:Mail post office is currently shut down.", 5},
        {{}, "0\n3\n", "Invalid gateway name or password", 7},
        {{}, "0\n4\n", "cc:Mail post office is currently shut down.", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScreenSite site;
        site.writePublic("EXPORT.RC", c.exportCodes);
        std::vector<ui::Key> keys = fill(goodWith(c.changes));
        const std::size_t messageKey = keys.size() + 1;  // the key read by the message box
        // The space dismisses the message and the q goes into the form, so at(messageKey + 1)
        // shows the form before q changes it. Esc then asks about saving and n declines.
        site.terminal.addKeys(keys +
                              std::vector<ui::Key>{ui::kKeyCtrlEnter, ' ', 'q', ui::kKeyEsc, 'n'});
        runGeneralConfiguration(site.session);

        const ui::Screen& message = site.at(messageKey);
        EXPECT_EQ(message.text(16, 2, 76).find(c.message) != std::string::npos, true)
            << message.rowText(16);
        EXPECT_TRUE(ScreenSite::shows(message, "Press any key to continue"));
        const ui::Screen& after = site.at(messageKey + 1);
        EXPECT_EQ(after.cursorRow(), 5 + kRows[c.field - 1]);
        EXPECT_EQ(after.cursorColumn(), 3 + kColumns[c.field - 1]);
        // One failed check keeps the whole form from being stored, the fields that passed
        // included.
        EXPECT_FALSE(site.publicExists("ZVCCMAIL.INI"));
    }
}

TEST(ScreensGeneralForm, UnknownExportCodeIsShownAndTheSaveGoesOn) {
    ScreenSite site;
    // The first run ends with 7, a code without a message of its own, and the second with 0.
    // Unlike 3 and 4, the unknown code does not stop the save.
    site.writePublic("EXPORT.RC", "7\n0\n");
    std::vector<ui::Key> keys = fill(kGoodValues);
    const std::size_t messageKey = keys.size() + 1;
    site.terminal.addKeys(keys + std::vector<ui::Key>{ui::kKeyCtrlEnter, ' '});
    runGeneralConfiguration(site.session);
    EXPECT_TRUE(ScreenSite::shows(site.at(messageKey), "Unknown error 7 executing EXPORT"));
    EXPECT_NE(site.settings().find("cc:Mail-Gateway-Password=GWPASS\r\n"), std::string::npos);
}

TEST(ScreensGeneralForm, EscAfterOnlyCaseChangesWritesNothingAndAsksNothing) {
    ScreenSite site;
    // Only three settings are stored. A save would add lines for the defaults, so an unchanged
    // file proves that none took place.
    const std::string stored =
        "cc:Mail-Post-Office-Name=PO1\r\ncc:Mail-Gateway-Name=MHS\r\ncc:Mail-Path=F:\\PO\\\r\n";
    site.writePublic("ZVCCMAIL.INI", stored);
    site.terminal.addKeys(fill({{5, "po1"}, {7, "mhs"}}) + std::vector<ui::Key>{ui::kKeyEsc});
    runGeneralConfiguration(site.session);
    EXPECT_EQ(site.settings(), stored);
    // Every screen is searched, since the question could otherwise appear at a key that the test
    // did not expect.
    for (std::size_t key = 0; key < site.terminal.keysRead(); ++key) {
        EXPECT_FALSE(ScreenSite::shows(site.at(key), "Save Changes? [Y,n]"));
    }
    EXPECT_FALSE(site.publicExists("EXPORT.LOG"));
}

TEST(ScreensGeneralForm, EscAfterARealChangeAsksToSave) {
    // Enter stands for the capital Y of the question, the default answer. The n is written as a
    // ui::Key because a braced list in a for loop needs a single element type.
    for (ui::Key answer : {ui::Key{'n'}, ui::kKeyEnter}) {
        ScreenSite site;
        std::vector<ui::Key> keys = fill(kGoodValues);
        const std::size_t questionKey = keys.size() + 1;
        site.terminal.addKeys(keys + std::vector<ui::Key>{ui::kKeyEsc, answer});
        runGeneralConfiguration(site.session);
        EXPECT_TRUE(ScreenSite::shows(site.at(questionKey), "Save Changes? [Y,n]"));
        if (answer == 'n') {
            EXPECT_FALSE(site.publicExists("ZVCCMAIL.INI"));
        } else {
            // Enter at the question leads to a real save, so the values have to pass the form's
            // checks; kGoodValues does.
            EXPECT_NE(site.settings().find("cc:Mail-Post-Office-Name=PO1\r\n"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace zv::config
