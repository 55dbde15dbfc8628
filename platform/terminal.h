// The text console the full-screen UI draws on: raw keyboard bytes in, an
// 80 x 25 grid of CP437 characters with PC text attributes out, drawn with
// ANSI sequences (16 colours, blink as SGR 5, CP437 as UTF-8). When standard
// input is not a terminal the bytes are read from it as they come. A terminal
// smaller than the grid shows a notice instead until it is resized.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zv::platform {

constexpr int kTerminalRows = 25;
constexpr int kTerminalColumns = 80;

struct TerminalCell {
    unsigned char character = ' ';
    std::uint8_t attribute = 0x07;  // high nibble background, low foreground, bit 7 blink
    bool operator==(const TerminalCell&) const = default;
};

using TerminalCells = std::array<TerminalCell, kTerminalRows * kTerminalColumns>;

enum class CursorShape { Hidden, Underline, Block };

// readByte results besides a byte 0..255.
constexpr int kInputTimeout = -1;
constexpr int kInputEnd = -2;

// The Unicode character a CP437 byte shows (0x00 and 0x20 as a blank).
char32_t cp437ToUnicode(unsigned char byte);
// The CP437 byte showing a Unicode character, when there is one.
std::optional<unsigned char> unicodeToCp437(char32_t character);
// The UTF-8 bytes of the character a CP437 byte shows.
std::string cp437ToUtf8(unsigned char byte);
// The ANSI SGR sequence selecting a PC attribute (colours mapped to the 16
// ANSI colours: PC blue 1 is ANSI blue 4 and so on; bit 7 is SGR 5).
std::string sgrForAttribute(std::uint8_t attribute);

// True when standard output is a terminal.
bool standardOutputIsTerminal();
// What the terminal's interrupt key does: SIGINT to this process (for the
// interrupt key arriving as a key sequence, when the terminal reports
// modified keys).
void raiseInterrupt();

// The notice a terminal smaller than the grid shows instead of the screen.
std::string smallTerminalNotice(int columns, int rows);

// The process's console. One object at a time; the terminal is restored when
// it stops, when it is destroyed and at process exit or a fatal signal.
// While it is started the terminal is asked to report modified keys
// distinctly (xterm modifyOtherKeys level 2, the kitty keyboard protocol's
// disambiguate flag), so that Ctrl-Enter differs from Enter. The grid stays
// at the top left of a larger terminal; a smaller one shows the notice and
// reads no keys until a resize makes room.
class TextConsole {
  public:
    TextConsole();
    ~TextConsole();
    TextConsole(const TextConsole&) = delete;
    TextConsole& operator=(const TextConsole&) = delete;

    // True when standard input is a terminal (keys come from a keyboard).
    bool inputIsTerminal() const { return inputIsTerminal_; }
    // Full screen: raw mode, the alternate screen and the modified keys
    // where the output is a terminal. Drawing and reading use copies of the standard handles taken
    // here, so a later redirection of standard output does not disturb them.
    bool start();
    // Back to the console as it was before start (cursor shown again,
    // modified keys off, main screen).
    void stop();
    bool active() const { return active_; }

    // Draws the cells that differ from those drawn last, then places and
    // shapes the cursor. The first draw after start, after a resize and
    // after invalidate() clears the terminal and draws every cell.
    void draw(const TerminalCells& cells, int cursorRow, int cursorColumn, CursorShape shape);
    // Something else wrote on the terminal: the next draw draws everything.
    void invalidate() { drawnValid_ = false; }
    // The next input byte; timeoutMs < 0 waits for ever. kInputTimeout when
    // the time ran out, kInputEnd at the end of the input. When input is not
    // a terminal the timeout is ignored: the call waits for the next byte.
    // A resize during the wait redraws the screen (or the notice) and starts
    // the wait again; keys typed while the notice stands are dropped.
    int readByte(int timeoutMs);

  private:
    // Redraws after a resize: the notice when the terminal is too small,
    // else the last cells drawn, in full.
    void fitToTerminal();
    void drawNotice(int columns, int rows);
    void drawCells();

    bool inputIsTerminal_ = false;
    bool outputIsTerminal_ = false;
    bool active_ = false;
    int inputFd_ = -1;
    int outputFd_ = -1;
    bool drawnValid_ = false;
    TerminalCells drawn_{};
    int drawnCursorRow_ = -1;
    int drawnCursorColumn_ = -1;
    std::optional<CursorShape> drawnShape_;
    // The screen as last given to draw, drawn again after a resize.
    TerminalCells wanted_{};
    int wantedCursorRow_ = 0;
    int wantedCursorColumn_ = 0;
    CursorShape wantedShape_ = CursorShape::Hidden;
    bool haveWanted_ = false;
    bool tooSmall_ = false;
    std::string buffered_;  // bytes read from a terminal, not yet taken
};

}  // namespace zv::platform
