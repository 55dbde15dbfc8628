// The Directory Synchronization menu, its Force menu, the SMF-71 and cc:Mail
// directory forms and the day-of-week picker of their frequency fields.
#include <gtest/gtest.h>

#include "config/directory_sync_forms.h"
#include "config/settings_screens.h"
#include "screens_site.h"

namespace zv::config {
namespace {

using testing::operator+;
using testing::replaceWith;
using testing::ScreenSite;
using testing::typed;

// Key by key: 4 acts and returns to the menu, 5 opens the Force menu, 1 to 3 each set a key there,
// and the two Esc leave the Force menu and then the main one.
TEST(ScreensDirSyncMenu, ItemFourAndTheForceMenuSetTheirRequestKeys) {
    ScreenSite site;
    site.terminal.addKeys({'4', '5', '1', '2', '3', ui::kKeyEsc, ui::kKeyEsc});
    runDirectorySyncMenu(site.session);
    // The settings file does not exist at first, so its lines stand in the order in which the
    // items were chosen.
    EXPECT_EQ(site.settings(),
              "Force-Interim-Dir-Sync=Y\r\nOVRIN-Force-Directory-Update=Y\r\n"
              "SMF71-Force-Directory-Update=Y\r\ncc:Mail-Force-Directory-Update=Y\r\n");
    // After item 4 the menu is shown again; item 5 opens the Force menu.
    EXPECT_TRUE(ScreenSite::shows(site.at(1), "[ Directory Synchronization Options ]"));
    EXPECT_TRUE(ScreenSite::shows(site.at(1), "5. Force Full Dir Sync"));
    EXPECT_EQ(site.at(1).cell(9, 12).attribute, 0x71);  // on item 4, chosen last
    EXPECT_TRUE(ScreenSite::shows(site.at(2), "[ Force Directory Synchronization with ]"));
    // Key 6 is the second Esc, read by the main menu after the Force menu has closed.
    EXPECT_TRUE(ScreenSite::shows(site.at(6), "Esc=Return       Enter=Select        F1=Help"));
}

TEST(ScreensDirSyncMenu, ASettingThatCannotBeWrittenIsReported) {
    ScreenSite site;
    // A directory under the work file's name keeps the settings from being written; the call makes
    // missing parent directories as well.
    std::filesystem::create_directories(site.host("GATES/GW/PUBLIC/ZVCCMAIL.TMP"));
    site.terminal.addKeys({'4', ' ', ui::kKeyEsc});
    runDirectorySyncMenu(site.session);
    EXPECT_TRUE(ScreenSite::shows(site.at(1), "Error Creating Temporary File!"));
    // The failed write must not leave even an empty settings file behind.
    EXPECT_FALSE(site.publicExists("ZVCCMAIL.INI"));
}

TEST(ScreensSmf71Form, AcceptedWritesTheThreeKeysInOrder) {
    ScreenSite site;
    // The form asks for the long name first, then the partner, then the frequency, but the file
    // gets the long name last. The day is accepted in lower case and stored as typed.
    site.terminal.addKeys(typed("ZV Gateway") + std::vector<ui::Key>{ui::kKeyEnter} +
                          typed("DIRSYNC@HUB") + std::vector<ui::Key>{ui::kKeyEnter} +
                          replaceWith("monday", 10) + std::vector<ui::Key>{ui::kKeyCtrlEnter});
    runSmf71Form(site.session);
    EXPECT_EQ(site.settings(),
              "SMF71-Dir-Sync-With=DIRSYNC@HUB\r\nSMF71-Dir-Sync-Frequency=monday\r\n"
              "SMF71-Gateway-long-name=ZV Gateway\r\n");
    const ui::Screen& shown = site.at(0);
    EXPECT_TRUE(ScreenSite::shows(shown, "[ SMF-71 Directory Sync ]"));
    EXPECT_TRUE(ScreenSite::shows(
        shown, "Press F2 to limit MHS workgroups added to cc:Mail Dir Sync Stream"));
    EXPECT_EQ(shown.text(11, 29, 6), "Sunday");  // an absent frequency
}

TEST(ScreensSmf71Form, F2OpensTheWorkgroupListAndWritesNothing) {
    // The form is left once with Esc and once with Ctrl-Enter, so that a write made by F2 itself
    // can be told from one made by accepting the form.
    for (bool acceptAfter : {false, true}) {
        ScreenSite site;
        // Long takes keys 0 to 3 and F2 is key 4. The workgroup list therefore reads key 5, its
        // Esc, and the form is back at key 6.
        site.terminal.addKeys(typed("Long") +
                              std::vector<ui::Key>{ui::kKeyF2, ui::kKeyEsc,
                                                   acceptAfter ? ui::kKeyCtrlEnter : ui::kKeyEsc});
        runSmf71Form(site.session);
        EXPECT_TRUE(
            ScreenSite::shows(site.at(5), "[ MHS Workgroups allowed in cc:Mail Directory ]"));
        EXPECT_EQ(site.at(6).text(8, 31, 4), "Long");  // back with the value as typed
        if (acceptAfter) {
            // The partner field was left empty and gets no line, while the frequency is written
            // with the Sunday the form showed.
            EXPECT_EQ(site.settings(),
                      "SMF71-Dir-Sync-Frequency=Sunday\r\nSMF71-Gateway-long-name=Long\r\n");
        } else {
            EXPECT_FALSE(site.publicExists("ZVCCMAIL.INI"));
        }
    }
}

TEST(ScreensDayPicker, ValuesThatAreNoChoiceOpenThePicker) {
    struct Case {
        std::vector<ui::Key> pickerKeys;
        std::string settings;
    };
    // The choices start with Sunday, so one Down gives Monday, and End gives Never, the last one.
    // After Esc the field stays empty, and accepting the form then removes the stored Friday.
    const std::vector<Case> cases = {
        {{ui::kKeyEsc}, ""},  // the field cleared, and empty it is stored
        {{ui::kKeyDown, ui::kKeyEnter}, "SMF71-Dir-Sync-Frequency=Monday\r\n"},
        {{ui::kKeyEnd, ui::kKeyEnter}, "SMF71-Dir-Sync-Frequency=Never\r\n"},
    };
    for (const Case& c : cases) {
        ScreenSite site;
        site.writePublic("ZVCCMAIL.INI", "SMF71-Dir-Sync-Frequency=Friday\r\n");
        // Two Enters lead to the frequency, the third field. Mon is only the beginning of a day's
        // name and matches no choice, so the Enter that leaves the field opens the picker.
        std::vector<ui::Key> keys = std::vector<ui::Key>{ui::kKeyEnter, ui::kKeyEnter} +
                                    replaceWith("Mon", 10) + std::vector<ui::Key>{ui::kKeyEnter};
        // No 1 is added here: the last key of the walk opens the picker, so the next one, with the
        // index keys.size(), is the first that the picker reads.
        const std::size_t pickerKey = keys.size();
        site.terminal.addKeys(keys + c.pickerKeys + std::vector<ui::Key>{ui::kKeyCtrlEnter});
        runSmf71Form(site.session);
        const ui::Screen& picker = site.at(pickerKey);
        EXPECT_TRUE(
            ScreenSite::shows(picker, "[ Day of Week"));  // the title is wider than the window
        EXPECT_EQ(picker.text(11, 29, 10), std::string(10, ' '));  // cleared
        EXPECT_EQ(site.settings(), c.settings);
    }
}

// The active field starts as Y and ignores the x, so the n sets it to N. The frequency is passed
// over with its default, and the sort field is turned from N to Y. The frequency is written first
// although it is the second field.
TEST(ScreensCcMailDirSyncForm, DefaultsYesNoFieldsAndTheWriteOrder) {
    ScreenSite site;
    site.terminal.addKeys(typed("xn") + std::vector<ui::Key>{ui::kKeyEnter, ui::kKeyEnter} +
                          typed("y") + std::vector<ui::Key>{ui::kKeyCtrlEnter});
    runCcMailDirSyncForm(site.session);
    EXPECT_EQ(site.settings(),
              "cc:Mail-Dir-Sync-Frequency=Sunday\r\ncc:Mail-Dir-Sync-Active=N\r\n"
              "cc:Mail-Sort-by-last-name=Y\r\n");
    const ui::Screen& shown = site.at(0);
    EXPECT_TRUE(ScreenSite::shows(shown, "[ cc:Mail Directory Sync ]"));
    EXPECT_EQ(shown.text(8, 40, 1), "Y");
    EXPECT_EQ(shown.text(11, 46, 1), "N");
}

TEST(ScreensCcMailDirSyncForm, EscWritesNothingAndAStrangeFrequencyShowsAsSunday) {
    ScreenSite site;
    // Mon is no valid choice. The form shows Sunday in its place but opens no picker, and Esc
    // leaves the stored text as it was.
    const std::string stored = "cc:Mail-Dir-Sync-Frequency=Mon\r\n";
    site.writePublic("ZVCCMAIL.INI", stored);
    site.terminal.addKeys({ui::kKeyEsc});
    runCcMailDirSyncForm(site.session);
    EXPECT_EQ(site.at(0).text(9, 29, 6), "Sunday");
    EXPECT_EQ(site.settings(), stored);
}

}  // namespace
}  // namespace zv::config
