// Screen elements shared by the configuration program's screens. The
// display lives for the whole run; the terminal enters the full screen when
// the first screen opens and leaves it for every return to the console.
#include "config/screen_conventions.h"

#include <memory>

#include "common/fixed_text.h"
#include "config/config_session.h"
#include "config/console_input.h"
#include "ui/help.h"

namespace zv::config {

namespace {

// Rectangles are top, left, bottom, right, with both ends included, on a screen of 25 rows by 80
// columns. The status line covers the last three rows of the background.
constexpr ui::Rect kBackground{4, 0, 24, 79};
constexpr ui::Rect kHeader{0, 0, 3, 79};
constexpr ui::Rect kStatusLine{22, 0, 24, 79};
constexpr ui::Rect kMessageBox{15, 1, 18, 78};
constexpr ui::Rect kPleaseWait{6, 35, 9, 44};
constexpr ui::Rect kSaveQuestion{10, 10, 12, 70};
// The message box is 78 columns wide, 76 inside its frame, so a text cut to 70 always fits on one
// line.
constexpr std::size_t kMessageWidth = 70;
constexpr unsigned char kLightShade = 0xB0;

// Tells showMessage whether to draw a box or print to the console, and turns the wait box calls
// into no-ops while no screen is up.
bool screenUp = false;

void closeScreenAtExit() {
    closeScreen();
}

}  // namespace

ui::WindowStyle boxStyle(std::uint8_t attribute) {
    ui::WindowStyle style;
    style.border = ui::Border::Single;
    style.attribute = attribute;
    style.borderAttribute = attribute;
    style.shadow = true;
    return style;
}

static std::unique_ptr<ui::Display> substituteDisplay;  // over a test terminal

// The substitute is looked up on each call, so a reference must not be kept across
// useScreenTerminal, which destroys the previous substitute.
ui::Display& configDisplay() {
    static ui::Display display(consoleTerminal());
    return substituteDisplay ? *substituteDisplay : display;
}

void useScreenTerminal(ui::Terminal* terminal) {
    substituteDisplay.reset(terminal != nullptr ? new ui::Display(*terminal) : nullptr);
    // Set here because a test may draw boxes without calling openScreen first.
    screenUp = terminal != nullptr;
}

void bindHelp(const std::string& helpFile) {
    ui::Display& display = configDisplay();
    // A help file that cannot be loaded leaves an empty help text, and the program runs on.
    display.help().setText(ui::loadHelpFile(helpFile).value_or(ui::HelpText{}));
    display.help().setWindow(ui::Rect{2, 2, 22, 77});
}

void openScreen() {
    // With a substitute display the real terminal is never started, and closeScreen likewise does
    // not stop it.
    if (!substituteDisplay && !consoleTerminal().active()) {
        consoleTerminal().start();
    }
    screenUp = true;
    setScreenCloser(closeScreenAtExit);
    ui::Display& display = configDisplay();
    // Whatever was open is dropped, so a repeated call ends with the same two windows, the
    // background below the header. A status line has to be opened again afterwards.
    display.closeAllWindows();
    ui::WindowStyle background;
    background.border = ui::Border::None;
    background.attribute = 0x13;
    background.fill = kLightShade;
    display.openWindow(kBackground, background);
    // Framed like every window but the background; the title stands on its
    // first line inside the frame.
    ui::WindowStyle header;
    header.border = ui::Border::Single;
    header.attribute = 0x31;
    header.borderAttribute = 0x31;
    display.openWindow(kHeader, header);
    display.printCentred(0, kProgramTitle);
    display.hideCursor();
    display.refresh();
}

void closeScreen() {
    ui::Display& display = configDisplay();
    display.closeAllWindows();
    if (!substituteDisplay && consoleTerminal().active()) {
        consoleTerminal().stop();
    }
    screenUp = false;
    setScreenCloser(nullptr);
}

void openStatusLine() {
    ui::WindowStyle style;
    style.border = ui::Border::Single;
    style.attribute = 0x31;
    style.borderAttribute = 0x31;
    configDisplay().openWindow(kStatusLine, style);
}

// Writes to the screen directly instead of into the top window, which may be a list or a form. The
// row is 22 + 1 = 23 and the columns are 1 to 78, so the frame stays intact; longer text is cut to
// those 78 columns.
void statusLine(const std::string& keyHelp) {
    ui::Screen& screen = configDisplay().screen();
    const int row = kStatusLine.top + 1;
    const ui::Rect line{row, kStatusLine.left + 1, row, kStatusLine.right - 1};
    screen.fill(line, ' ', 0x31);
    std::string text = common::cutToWidth(keyHelp, static_cast<std::size_t>(line.width()));
    screen.write(row, line.left + ui::centredColumn(line.width(), text), text, 0x31);
}

void showMessage(const std::string& text) {
    std::string shown = common::cutToWidth(text, kMessageWidth);
    if (!screenUp) {
        consoleOut(shown + "\n");
        return;
    }
    ui::Display& display = configDisplay();
    // The box spans rows 15 to 18, so the frame leaves exactly two lines, one for the text and one
    // for the prompt.
    display.openWindow(kMessageBox, boxStyle(0x4E));
    display.printCentred(0, shown, 0x4F);
    display.printCentred(1, "Press any key to continue", 0x4F);
    display.hideCursor();
    display.readKey();
    display.closeWindow();
    display.refresh();
}

// Pair each call with hidePleaseWait, which closes the top window whichever it is. Windows opened
// in between must be closed first, or the wrong one goes.
void showPleaseWait() {
    if (!screenUp) {
        return;
    }
    ui::Display& display = configDisplay();
    display.openWindow(kPleaseWait, boxStyle(0x4F));
    display.printCentred(0, "Please", 0xCF);
    display.printCentred(1, "Wait", 0xCF);
    display.hideCursor();
    display.refresh();
}

void hidePleaseWait() {
    if (!screenUp) {
        return;
    }
    configDisplay().closeWindow();
    configDisplay().refresh();
}

bool askSaveChanges() {
    ui::Display& display = configDisplay();
    display.openWindow(kSaveQuestion, boxStyle(0x4F));
    display.printCentred(0, "Save Changes? [Y,n]");
    display.hideCursor();
    bool yes = false;
    // Other keys are ignored, so the question stays until it gets a clear answer.
    for (;;) {
        ui::Key key = display.readKey();
        if (key == 'Y' || key == 'y' || key == ui::kKeyEnter) {
            yes = true;
            break;
        }
        if (key == 'N' || key == 'n' || key == ui::kKeyEsc) {
            break;
        }
    }
    display.closeWindow();
    display.refresh();
    return yes;
}

// The handler keeps the pointer, not a copy of the flag, so the bool must outlive the form run.
std::function<ui::Key(ui::FormState&, ui::Key)> formKeyHandler(bool* f2Pressed) {
    return [f2Pressed](ui::FormState& state, ui::Key key) -> ui::Key {
        // Both keys are passed on as Ctrl-Enter, and the flag alone tells them apart. Without a
        // pointer F2 is not translated and reaches the form as itself.
        if (f2Pressed != nullptr && (key == ui::kKeyF2 || key == ui::kKeyCtrlEnter)) {
            *f2Pressed = key == ui::kKeyF2;
            return ui::kKeyCtrlEnter;
        }
        // Keys other than Esc pass through, and so does Esc on an unchanged form, which then
        // closes without a question.
        if (key != ui::kKeyEsc || !state.changedIgnoringCase()) {
            return key;
        }
        bool save = askSaveChanges();
        // Saving by way of Esc is not F2, so a value left from an earlier key press is cleared.
        if (f2Pressed != nullptr) {
            *f2Pressed = false;
        }
        return save ? ui::kKeyCtrlEnter : ui::kKeyEsc;
    };
}

}  // namespace zv::config
