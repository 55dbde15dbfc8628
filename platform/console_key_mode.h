// Key-by-key input at the console between full screens: while the mode is
// on, a terminal on standard input neither echoes nor waits for a whole line
// (so prompts can mask passwords and see Esc). Nothing changes when standard
// input is not a terminal.
#pragma once

namespace zv::platform {

// True when standard input is a terminal (keys come from a keyboard).
bool standardInputIsTerminal();

// Turns the mode on for the lifetime of the object and restores the terminal
// as it was afterwards (also when a signal ends the program). An object made
// while another is alive changes nothing.
class ConsoleKeyMode {
  public:
    ConsoleKeyMode();
    ~ConsoleKeyMode();
    ConsoleKeyMode(const ConsoleKeyMode&) = delete;
    ConsoleKeyMode& operator=(const ConsoleKeyMode&) = delete;

  private:
    bool changed_ = false;
    bool handlers_ = false;
};

}  // namespace zv::platform
