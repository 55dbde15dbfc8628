// The screen the program works on: the cell grid, the stack of open windows
// (each keeps what was under it, shadow included, and gives it back when it
// closes), the terminal it is shown on, the help bound to F1 and the key
// reads. Drawing calls without a rectangle work inside the top window: row
// and column 0 are the first cell inside its border.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/help.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/terminal.h"
#include "ui/window.h"

namespace zv::ui {

class Display {
  public:
    explicit Display(Terminal& terminal);

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    Terminal& terminal() { return terminal_; }
    Help& help() { return help_; }

    // --- windows ---
    // Opens a window over `outer` (border included) with a title centred in
    // its top border (nothing without a border). Returns its depth (1 = first).
    int openWindow(const Rect& outer, const WindowStyle& style, std::string_view title = {});
    // Closes the top window, giving back what was under it. False when none.
    bool closeWindow();
    void closeAllWindows();
    int windowCount() const { return static_cast<int>(windows_.size()); }
    // The top window's inside (its whole area when borderless); the whole
    // screen when no window is open.
    Rect inside() const;
    Rect outer() const;
    const WindowStyle* style() const;

    // --- drawing inside the top window (clipped to its inside) ---
    // attribute 0 means the window's own attribute.
    void print(int row, int column, std::string_view text, std::uint8_t attribute = 0);
    // Centred on the row of the window's inside.
    void printCentred(int row, std::string_view text, std::uint8_t attribute = 0);
    // Fills the inside with the window's fill character and attribute.
    void clear();
    // Cursor in the top window's coordinates.
    void setCursor(int row, int column, CursorShape shape = CursorShape::Underline);
    void hideCursor() { screen_.setCursorShape(CursorShape::Hidden); }

    // --- keys ---
    // Shows the screen, then waits for a key. F1 shows help (when help is
    // bound) and the wait goes on.
    Key readKey();
    // Shows the screen on the terminal.
    void refresh();
    // Shows the whole screen again, for a terminal something else wrote on.
    void repaint();

  private:
    struct Window {
        Rect outer;
        WindowStyle style;
        Rect saved;  // outer plus shadow, clipped to the screen
        std::vector<Cell> under;
        int cursorRow = 0;
        int cursorColumn = 0;
        CursorShape cursorShape = CursorShape::Hidden;
    };
    void drawFrame(const Window& window, std::string_view title);

    Terminal& terminal_;
    Screen screen_;
    std::vector<Window> windows_;
    Help help_;
    bool inHelp_ = false;  // F1 inside the help window is an ordinary key
};

// The first cell of text centred in a width (at least 0).
int centredColumn(int width, std::string_view text);

}  // namespace zv::ui
