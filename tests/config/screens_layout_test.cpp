// Where the screens stand and in which colours: window frames, titles,
// labels, fields, bars and shadows of the forms, menus and lists.
#include <gtest/gtest.h>

#include "config/directory_sync_forms.h"
#include "config/list_editors.h"
#include "config/settings_screens.h"
#include "screens_site.h"

namespace zv::config {
namespace {

using testing::ScreenSite;

// Runs each screen on a scripted terminal and compares chosen cells of the recorded pictures with
// a table of positions, texts and colours. A test adds its keys first, runs the screen until it
// returns, and only then reads back the picture kept for a given key read. Rows, columns and key
// reads all count from 0, so the picture at 0 is the screen as first drawn.
struct CellCheck {
    int row;
    int column;
    std::string text;  // what stands from there (empty: only the colour)
    std::uint8_t attribute;
};

void expectCells(const ui::Screen& screen, const std::vector<CellCheck>& checks) {
    for (const CellCheck& c : checks) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + " " + c.text);
        // Exactly as many characters are read as the entry has, so blanks count: "0 " also proves
        // the blank after the digit.
        if (!c.text.empty()) {
            EXPECT_EQ(screen.text(c.row, c.column, static_cast<int>(c.text.size())), c.text);
        }
        // Only the first cell's colour is compared. Where the colour changes along a row, the next
        // part needs its own entry, as with "0 " at column 43 and ":00 and " at column 45.
        EXPECT_EQ(screen.cell(c.row, c.column).attribute, c.attribute);
    }
}

TEST(ScreensLayout, GeneralForm) {
    ScreenSite site;
    // The six letters of this password must show as six asterisks and two blanks at row 12, never
    // as text.
    site.writePublic("ZVCCMAIL.INI", "cc:Mail-Gateway-Password=GWPASS\r\n");
    site.terminal.addKeys({ui::kKeyEsc});
    runGeneralConfiguration(site.session);
    expectCells(site.at(0), {
                                {4, 23, "[ Gateway Configuration Settings ]", 0x1F},
                                {5, 17, "MHS SMF Version:", 0x1F},
                                {5, 35, "70", 0x71},  // the field being edited
                                {6, 4, "Process Dir Sync Messages only between ", 0x1F},
                                {6, 43, "0 ", 0x17},
                                {6, 45, ":00 and ", 0x1F},
                                {6, 53, "23", 0x17},
                                {6, 55, ":59", 0x1F},
                                {7, 4, "Scan for new cc:Mail Users every ", 0x1F},
                                {7, 37, "1 ", 0x17},
                                {7, 40, "hours.", 0x1F},
                                {11, 12, "cc:Mail Gateway Name:", 0x1F},
                                {11, 35, "MHS", 0x17},
                                {12, 35, "******  ", 0x17},
                                {14, 4, "Path to cc:Mail Database:", 0x1F},
                                {15, 5, "", 0x17},
                                {17, 4, "(Optional) NetWare User ID and Password", 0x1F},
                                {19, 16, "NetWare Password:", 0x1F},
                                {21, 4, "", ui::kShadowAttribute},
                            });
}

TEST(ScreensLayout, DirectorySyncMenuAndDayPicker) {
    ScreenSite site;
    site.terminal.addKeys({ui::kKeyEsc});
    runDirectorySyncMenu(site.session);
    expectCells(site.at(0), {
                                {5, 11, "\xDA", 0x1F},
                                {18, 67, "\xD9", 0x1F},
                                {23, 18, "Esc=Return       Enter=Select        F1=Help", 0x31},
                            });
    // The bar on one item (the one chosen last), the others in the menu colour.
    int bars = 0;
    // The bar's row depends on the last choice, so no row is fixed: each of the five item rows
    // must have one of the two colours, and the count below proves that just one has the bar.
    for (int row = 6; row <= 10; ++row) {
        std::uint8_t attribute = site.at(0).cell(row, 12).attribute;
        EXPECT_TRUE(attribute == 0x71 || attribute == 0x17);
        bars += attribute == 0x71 ? 1 : 0;
    }
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(site.at(0).text(6, 12, 24), "1. Pellam/OVRIN Dir Sync");

    // A new site points the drives and the screen terminal at itself, so the first menu has to run
    // before this line. The screens it recorded can still be read.
    ScreenSite picker;
    picker.writePublic("ZVCCMAIL.INI", "cc:Mail-Dir-Sync-Frequency=Day\r\n");
    // The three Dels clear the stored value Day, so the second Enter meets an empty field and the
    // day list opens. The six keys take reads 0 to 5, hence the picture at 6.
    picker.terminal.addKeys(
        {ui::kKeyEnter, ui::kKeyHome, ui::kKeyDel, ui::kKeyDel, ui::kKeyDel, ui::kKeyEnter});
    runCcMailDirSyncForm(picker.session);
    expectCells(picker.at(6), {
                                  {6, 50, "\xDA", 0x4F},
                                  {7, 51, "Sunday", 0x74},
                                  {8, 51, "Monday", 0x47},
                                  {15, 51, "Never", 0x47},
                              });
}

TEST(ScreensLayout, ListWindows) {
    ScreenSite site;
    // Each mapping record has three parts separated by the byte 0xFF and ends in CR LF. The list
    // checks below look only at the first part, A and B.
    site.writePublic("ZVCCMAIL.MAP",
                     "A\xFF"
                     "H1\xFFW1\r\nB\xFFH2\xFFW2\r\n");
    site.writePublic("ZVCCMAIL.WG", "W1\r\nW2\r\n");
    site.terminal.addKeys({ui::kKeyEsc});
    runMappingList(site.session);
    expectCells(site.at(0), {
                                {4, 0, "\xDA", 0x4F},
                                {5, 2, " cc:Mail Post Office", 0x4F},
                                {6, 2, " A ", 0x74},
                                {7, 2, " B ", 0x47},
                                {20, 79, "\xD9", 0x4F},
                            });
    // Key reads go on counting across runs on the same terminal: Esc was 0, Ins is 1, and the form
    // it opens is first seen at 2.
    site.terminal.addKeys({ui::kKeyIns});
    runMappingList(site.session);
    expectCells(site.at(2), {
                                {6, 29, "[ Workgroup Mapping ]", 0x1F},
                                {8, 8, "cc:Mail Post Office Name:", 0x1F},
                                {9, 16, "MHS/ZV Host Name:", 0x1F},
                                {10, 11, "MHS/ZV Workgroup Name:", 0x1F},
                                {8, 35, "", 0x71},
                                {9, 35, "", 0x17},
                                {23, 15, "Esc=Cancel       Ctrl-Enter=Accept        F1=Help", 0x31},
                            });
    // Reads 2 and 3 fell in the run before, after its script had run out, so this Esc is read 4
    // and the workgroup list is seen there.
    site.terminal.addKeys({ui::kKeyEsc});
    runWorkgroupList(site.session);
    expectCells(site.at(4), {
                                {4, 14, "\xDA", 0x2F},
                                {5, 16, "W1", 0x70},
                                {6, 16, "W2", 0x2F},
                            });
}

}  // namespace
}  // namespace zv::config
