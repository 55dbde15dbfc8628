// The shared screen elements on a scripted terminal: the message box, the
// save question's keys, the form key handler with and without the F2 variant,
// the status line under other windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/screen_conventions.h"
#include "ui/form.h"
#include "ui/test_terminal.h"

namespace zv::config {
namespace {

// Puts a scripted terminal behind the shared display and checks the characters and attributes
// drawn and the keys consumed. Keys are queued before a call that waits for one, and screenAtKey
// gives the screen as it stood at that read, which is the way to inspect a box that has closed by
// the time the call returns. The display outlives each test, so a test must leave no windows open,
// and the terminal is detached before it is destroyed.
class ScreenConventions : public ::testing::Test {
  protected:
    void SetUp() override { useScreenTerminal(&terminal_); }
    void TearDown() override { useScreenTerminal(nullptr); }
    ui::TestTerminal terminal_;
};

TEST_F(ScreenConventions, MessageBoxCutsItsTextAndWaitsForAKey) {
    terminal_.addKeys({'x'});
    // Five more than the 70 columns the box shows: columns 5 to 74 are filled, and 75 and 76 must
    // stay blank.
    std::string text(75, 'M');
    showMessage(text);
    const ui::Screen& shown = terminal_.screenAtKey(0);
    EXPECT_EQ(shown.text(16, 5, 70), std::string(70, 'M'));
    EXPECT_EQ(shown.text(16, 75, 2), "  ");
    EXPECT_NE(shown.rowText(17).find("Press any key to continue"), std::string::npos);
    EXPECT_EQ(shown.cell(16, 5).attribute, 0x4F);
    EXPECT_EQ(shown.cell(15, 1).attribute, 0x4E);  // the border
    EXPECT_EQ(configDisplay().windowCount(), 0);   // closed after the key
    EXPECT_EQ(terminal_.keysLeft(), 0u);
}

TEST_F(ScreenConventions, BackgroundHeaderAndPleaseWait) {
    openScreen();
    // A reference, so the checks after showPleaseWait and hidePleaseWait see the current screen,
    // not a copy.
    const ui::Screen& screen = configDisplay().screen();
    // Samples the background from the row just below the header, which covers rows 0 to 3, down to
    // the last corner of the screen.
    for (auto [row, column] : {std::pair{4, 0}, {12, 40}, {24, 79}}) {
        EXPECT_EQ(screen.cell(row, column).character, 0xB0) << row << "," << column;
        EXPECT_EQ(screen.cell(row, column).attribute, 0x13) << row << "," << column;
    }
    // The title has 32 characters, so centring it on 80 columns starts it at (80 - 32) / 2 = 24.
    const std::string title = "Pellam for cc:Mail Gateway v1.10";
    EXPECT_EQ(screen.text(1, 24, 32), title);  // the first line inside the frame
    EXPECT_EQ(screen.cell(1, 24).attribute, 0x31);
    EXPECT_EQ(screen.cell(0, 0).character, 0xDA);  // the frame's corners
    EXPECT_EQ(screen.cell(3, 79).character, 0xD9);
    EXPECT_EQ(screen.cell(3, 79).attribute, 0x31);

    showPleaseWait();
    EXPECT_EQ(screen.cell(6, 35).attribute, 0x4F);  // the frame
    EXPECT_EQ(screen.cell(9, 44).attribute, 0x4F);
    // The frame spans columns 35 to 44, leaving 8 inside. Centred there, the six letters start at
    // 37 and the four below at 38.
    EXPECT_EQ(screen.text(7, 37, 6), "Please");
    EXPECT_EQ(screen.text(8, 38, 4), "Wait");
    EXPECT_EQ(screen.cell(7, 37).attribute, 0xCF);
    EXPECT_EQ(screen.cell(8, 38).attribute, 0xCF);
    EXPECT_NE(screen.cell(10, 37).attribute, 0x13);  // the shadow
    hidePleaseWait();
    // This cell held the P of "Please"; closing the box must bring back the background beneath it.
    EXPECT_EQ(screen.cell(7, 37).character, 0xB0);
    closeScreen();
    EXPECT_EQ(configDisplay().windowCount(), 0);
}

TEST_F(ScreenConventions, SaveQuestionTakesOnlyItsKeys) {
    struct Case {
        std::vector<ui::Key> keys;
        bool yes;
        // Counts every key taken, including those passed over: q, F2 and the blank before N make
        // 4.
        std::size_t read;
    };
    const std::vector<Case> cases = {
        {{'y'}, true, 1},
        {{'Y'}, true, 1},
        {{ui::kKeyEnter}, true, 1},
        {{'n'}, false, 1},
        {{ui::kKeyEsc}, false, 1},
        {{'q', ui::kKeyF2, ' ', 'N'}, false, 4},  // other keys are passed over
    };
    for (const Case& c : cases) {
        // A terminal for each row, so that keysRead and screenAtKey(0) count from that row's own
        // question.
        ui::TestTerminal terminal(c.keys);
        useScreenTerminal(&terminal);
        EXPECT_EQ(askSaveChanges(), c.yes);
        EXPECT_EQ(terminal.keysRead(), c.read);
        EXPECT_NE(terminal.screenAtKey(0).rowText(11).find("Save Changes? [Y,n]"),
                  std::string::npos);
    }
}

TEST_F(ScreenConventions, FormKeyHandlerAsksOnlyAfterRealChanges) {
    ui::Display& display = configDisplay();
    ui::Form form;
    // The form's only field; setValue addresses it as 1, so fields are numbered from one there.
    form.fields.push_back(ui::FormField{0, 0, 10, ui::FieldMask::Text, false, "Value", {}});
    ui::FormState state(display, form, {"Value"});
    auto handler = formKeyHandler();

    EXPECT_EQ(handler(state, 'a'), 'a');
    state.setValue(1, "VALUE  ");  // only the case and trailing blanks differ
    EXPECT_EQ(handler(state, ui::kKeyEsc), ui::kKeyEsc);
    EXPECT_EQ(terminal_.keysRead(), 0u);  // no question

    state.setValue(1, "Other");
    // One answer for each of the two Esc presses below. The handler turns a yes into Ctrl-Enter,
    // the key that accepts the form, and lets Esc through on a no.
    terminal_.addKeys({'Y', 'n'});
    EXPECT_EQ(handler(state, ui::kKeyEsc), ui::kKeyCtrlEnter);  // saved: accepted
    EXPECT_EQ(handler(state, ui::kKeyEsc), ui::kKeyEsc);        // not saved: cancelled

    bool f2 = false;
    // F2 and Ctrl-Enter both come back as Ctrl-Enter, so the flag is the caller's way to tell them
    // apart. It must be cleared again on a plain Ctrl-Enter, or an earlier F2 would still seem to
    // apply.
    auto f2Handler = formKeyHandler(&f2);
    EXPECT_EQ(f2Handler(state, ui::kKeyF2), ui::kKeyCtrlEnter);
    EXPECT_TRUE(f2);
    EXPECT_EQ(f2Handler(state, ui::kKeyCtrlEnter), ui::kKeyCtrlEnter);
    EXPECT_FALSE(f2);
}

TEST_F(ScreenConventions, StatusLineIsWrittenUnderOtherWindows) {
    openStatusLine();
    ui::WindowStyle style;
    // Opened after the status line, so the menu is the topmost window when statusLine writes.
    configDisplay().openWindow(ui::Rect{5, 6, 18, 72}, style, "menu");
    statusLine("Esc=Exit       Enter=Select        F1=Help");
    const ui::Screen& screen = configDisplay().screen();
    // The text is 42 characters long, and (80 - 42) / 2 puts its start at column 19.
    EXPECT_EQ(screen.text(23, 19, 42), "Esc=Exit       Enter=Select        F1=Help");
    EXPECT_EQ(screen.cell(23, 19).attribute, 0x31);
    statusLine("Esc=Cancel");
    EXPECT_EQ(screen.rowText(23).find("Enter"), std::string::npos);  // cleared first
    // The display is shared, and other tests here expect a window count of 0 once their own
    // windows are closed.
    configDisplay().closeAllWindows();
}

}  // namespace
}  // namespace zv::config
