// The console behind the full-screen UI: raw mode, the alternate screen and
// the modified-key reports, cell drawing with ANSI sequences, keyboard bytes
// with a timeout. The terminal state saved at start is put back at stop, at
// exit and on the signals that end the process, so a shell is never left in
// raw mode or with keys it does not understand. A resize (SIGWINCH) reaches
// the key wait through a pipe the handler writes to.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zv::platform {

namespace {

constexpr char32_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// What the restore at exit or on a signal needs; plain data, so a signal
// handler may use it.
struct SavedConsole {
    bool rawMode = false;
    int inputFd = -1;
    termios modes{};
    bool screen = false;
    int outputFd = -1;
};
SavedConsole gSaved;
bool gHandlersInstalled = false;
// The resize pipe: the SIGWINCH handler writes a byte, the key wait reads it.
int gResizePipe[2] = {-1, -1};

// The alternate screen first: the kitty protocol keeps one key-mode stack per
// screen, so the push and the pop happen on the alternate one. modifyOtherKeys
// level 2 makes xterm-like terminals (tmux with extended-keys too) send
// Ctrl-Enter as CSI 27;5;13~; the kitty disambiguate flag sends CSI 13;5u.
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[<u\x1b[>4;0m\x1b[?1049l";
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[>4;2m\x1b[>1u\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
// Clears the whole terminal (also beyond the grid) before a full draw.
constexpr char kClearAll[] = "\x1b[0m\x1b[H\x1b[2J";

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

// Async-signal-safe: only tcsetattr and write.
void restoreSaved() {
    if (gSaved.screen && gSaved.outputFd >= 0) {
        writeAll(gSaved.outputFd, kLeaveScreen, sizeof kLeaveScreen - 1);
        gSaved.screen = false;
    }
    if (gSaved.rawMode && gSaved.inputFd >= 0) {
        ::tcsetattr(gSaved.inputFd, TCSANOW, &gSaved.modes);
        gSaved.rawMode = false;
    }
}

void restoreAtExit() {
    restoreSaved();
}

void restoreOnSignal(int signal) {
    restoreSaved();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void noteResize(int) {
    const int saved = errno;
    if (gResizePipe[1] >= 0) {
        const char mark = 0;
        ssize_t written = ::write(gResizePipe[1], &mark, 1);
        (void)written;  // a full pipe already holds a mark
    }
    errno = saved;
}

void installHandlers() {
    if (gHandlersInstalled) {
        return;
    }
    gHandlersInstalled = true;
    std::atexit(restoreAtExit);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT}) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
            continue;  // keep what the parent chose to ignore
        }
        std::signal(signal, restoreOnSignal);
    }
    if (::pipe2(gResizePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        gResizePipe[0] = gResizePipe[1] = -1;
        return;
    }
    struct sigaction resize {};
    resize.sa_handler = noteResize;
    sigemptyset(&resize.sa_mask);
    resize.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &resize, nullptr);
}

// True when the terminal was resized since the last call.
bool takeResize() {
    if (gResizePipe[0] < 0) {
        return false;
    }
    bool resized = false;
    char marks[64];
    while (::read(gResizePipe[0], marks, sizeof marks) > 0) {
        resized = true;
    }
    return resized;
}

// The terminal's size; false when it cannot be told (then the grid is drawn).
bool terminalSize(int fd, int* columns, int* rows) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return false;
    }
    *columns = size.ws_col;
    *rows = size.ws_row;
    return true;
}

// The interrupt key as a byte or as the modified-key reports of Ctrl-C.
bool holdsInterruptKey(std::string_view bytes) {
    return bytes.find('\x03') != std::string_view::npos ||
           bytes.find("\x1b[99;5u") != std::string_view::npos ||
           bytes.find("\x1b[27;5;99~") != std::string_view::npos;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendNumber(std::string& out, int value) {
    out += std::to_string(value);
}

const char* cursorShapeSequence(CursorShape shape) {
    switch (shape) {
        case CursorShape::Hidden:
            return "\x1b[?25l";
        case CursorShape::Underline:
            return "\x1b[?25h\x1b[3 q";
        case CursorShape::Block:
            return "\x1b[?25h\x1b[1 q";
    }
    return "";
}

int duplicate(int fd) {
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

}  // namespace

char32_t cp437ToUnicode(unsigned char byte) {
    return kCp437[byte];
}

std::optional<unsigned char> unicodeToCp437(char32_t character) {
    if (character >= 0x20 && character < 0x7F) {
        return static_cast<unsigned char>(character);
    }
    for (int byte = 1; byte < 256; ++byte) {
        if (kCp437[byte] == character) {
            return static_cast<unsigned char>(byte);
        }
    }
    return std::nullopt;
}

std::string cp437ToUtf8(unsigned char byte) {
    std::string out;
    appendUtf8(out, cp437ToUnicode(byte));
    return out;
}

std::string sgrForAttribute(std::uint8_t attribute) {
    // PC colour order (black, blue, green, cyan, red, magenta, brown, grey)
    // into ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int foreground = attribute & 0x07;
    bool bright = (attribute & 0x08) != 0;
    int background = (attribute >> 4) & 0x07;
    bool blink = (attribute & 0x80) != 0;
    std::string out = "\x1b[0;";
    if (blink) {
        out += "5;";
    }
    appendNumber(out, (bright ? 90 : 30) + kAnsi[foreground]);
    out += ';';
    appendNumber(out, 40 + kAnsi[background]);
    out += 'm';
    return out;
}

bool standardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

void raiseInterrupt() {
    std::raise(SIGINT);
}

std::string smallTerminalNotice(int columns, int rows) {
    return "needs " + std::to_string(kTerminalColumns) + "x" + std::to_string(kTerminalRows) +
           ", now " + std::to_string(columns) + "x" + std::to_string(rows);
}

TextConsole::TextConsole() {
    inputIsTerminal_ = ::isatty(STDIN_FILENO) == 1;
    outputIsTerminal_ = ::isatty(STDOUT_FILENO) == 1;
}

TextConsole::~TextConsole() {
    stop();
}

bool TextConsole::start() {
    if (active_) {
        return true;
    }
    inputIsTerminal_ = ::isatty(STDIN_FILENO) == 1;
    outputIsTerminal_ = ::isatty(STDOUT_FILENO) == 1;
    inputFd_ = duplicate(STDIN_FILENO);
    outputFd_ = duplicate(STDOUT_FILENO);
    if (inputFd_ < 0 || outputFd_ < 0) {
        if (inputFd_ >= 0) {
            ::close(inputFd_);
        }
        if (outputFd_ >= 0) {
            ::close(outputFd_);
        }
        inputFd_ = outputFd_ = -1;
        return false;
    }
    installHandlers();
    if (inputIsTerminal_ && ::tcgetattr(inputFd_, &gSaved.modes) == 0) {
        termios raw = gSaved.modes;
        raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                              ICRNL | IXON);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        // No job-control stop: a suspended screen would come back in the
        // shell's modes. Interrupt and quit still end the program (restored).
        raw.c_cc[VSUSP] = _POSIX_VDISABLE;
        gSaved.inputFd = inputFd_;
        gSaved.rawMode = ::tcsetattr(inputFd_, TCSANOW, &raw) == 0;
    }
    active_ = true;
    drawnValid_ = false;
    drawnShape_.reset();
    haveWanted_ = false;
    tooSmall_ = false;
    if (outputIsTerminal_) {
        gSaved.outputFd = outputFd_;
        gSaved.screen = true;
        writeAll(outputFd_, kEnterScreen, sizeof kEnterScreen - 1);
        takeResize();
        fitToTerminal();
    }
    return true;
}

void TextConsole::stop() {
    if (!active_) {
        return;
    }
    restoreSaved();
    ::close(inputFd_);
    ::close(outputFd_);
    gSaved.inputFd = gSaved.outputFd = -1;
    inputFd_ = outputFd_ = -1;
    active_ = false;
    drawnValid_ = false;
}

void TextConsole::fitToTerminal() {
    int columns = 0;
    int rows = 0;
    drawnValid_ = false;
    drawnShape_.reset();
    if (terminalSize(outputFd_, &columns, &rows) &&
        (columns < kTerminalColumns || rows < kTerminalRows)) {
        tooSmall_ = true;
        drawNotice(columns, rows);
        return;
    }
    if (tooSmall_ && inputIsTerminal_) {
        // Keys typed while the notice stood and not read yet go the same way
        // as those read meanwhile.
        ::tcflush(inputFd_, TCIFLUSH);
        buffered_.clear();
    }
    tooSmall_ = false;
    if (haveWanted_) {
        drawCells();
    }
}

void TextConsole::drawNotice(int columns, int rows) {
    const std::string notice = smallTerminalNotice(columns, rows);
    const int width = static_cast<int>(notice.size());
    std::string out = kClearAll;
    out += "\x1b[?25l\x1b[";
    appendNumber(out, (rows + 1) / 2);
    out += ';';
    appendNumber(out, std::max(1, (columns - width) / 2 + 1));
    out += 'H';
    out += notice;
    writeAll(outputFd_, out.data(), out.size());
}

void TextConsole::draw(const TerminalCells& cells, int cursorRow, int cursorColumn,
                       CursorShape shape) {
    if (!active_) {
        return;
    }
    wanted_ = cells;
    wantedCursorRow_ = cursorRow;
    wantedCursorColumn_ = cursorColumn;
    wantedShape_ = shape;
    haveWanted_ = true;
    if (outputIsTerminal_ && takeResize()) {
        fitToTerminal();  // draws the cells unless the notice stands
        return;
    }
    if (!tooSmall_) {
        drawCells();
    }
}

void TextConsole::drawCells() {
    const TerminalCells& cells = wanted_;
    const int cursorRow = wantedCursorRow_;
    const int cursorColumn = wantedCursorColumn_;
    const CursorShape shape = wantedShape_;
    std::string out;
    if (!drawnValid_ && outputIsTerminal_) {
        out += kClearAll;
    }
    int atRow = -1;
    int atColumn = -1;
    int attribute = -1;
    for (int row = 0; row < kTerminalRows; ++row) {
        for (int column = 0; column < kTerminalColumns; ++column) {
            const TerminalCell& cell = cells[row * kTerminalColumns + column];
            if (drawnValid_ && drawn_[row * kTerminalColumns + column] == cell) {
                continue;
            }
            if (row != atRow || column != atColumn) {
                out += "\x1b[";
                appendNumber(out, row + 1);
                out += ';';
                appendNumber(out, column + 1);
                out += 'H';
            }
            if (cell.attribute != attribute) {
                out += sgrForAttribute(cell.attribute);
                attribute = cell.attribute;
            }
            out += cp437ToUtf8(cell.character);
            atRow = row;
            atColumn = column + 1;
        }
    }
    drawn_ = cells;
    drawnValid_ = true;
    if (!drawnShape_ || *drawnShape_ != shape) {
        out += cursorShapeSequence(shape);
        drawnShape_ = shape;
    }
    if (shape != CursorShape::Hidden || !out.empty()) {
        out += "\x1b[";
        appendNumber(out, cursorRow + 1);
        out += ';';
        appendNumber(out, cursorColumn + 1);
        out += 'H';
    }
    writeAll(outputFd_, out.data(), out.size());
}

int TextConsole::readByte(int timeoutMs) {
    if (tooSmall_) {
        buffered_.clear();
    }
    if (!buffered_.empty()) {
        unsigned char byte = static_cast<unsigned char>(buffered_.front());
        buffered_.erase(0, 1);
        return byte;
    }
    const int fd = active_ ? inputFd_ : STDIN_FILENO;
    const bool watchResize = active_ && outputIsTerminal_ && gResizePipe[0] >= 0;
    const auto begun = std::chrono::steady_clock::now();
    char chunk[64];
    for (;;) {
        if (inputIsTerminal_) {
            int wait = timeoutMs;
            if (timeoutMs >= 0) {
                auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - begun)
                                 .count();
                wait = static_cast<int>(std::max<long long>(0, timeoutMs - spent));
            }
            pollfd watched[2] = {{fd, POLLIN, 0}, {gResizePipe[0], POLLIN, 0}};
            int ready = ::poll(watched, watchResize ? 2 : 1, wait);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready < 0) {
                return kInputEnd;
            }
            if (ready == 0) {
                return kInputTimeout;
            }
            if (watchResize && (watched[1].revents & POLLIN) != 0 && takeResize()) {
                fitToTerminal();
            }
            if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
        }
        ssize_t got;
        do {
            got = ::read(fd, chunk, inputIsTerminal_ ? sizeof chunk : 1);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            return kInputEnd;
        }
        if (tooSmall_ && inputIsTerminal_) {
            // Keys for a screen nobody sees are dropped; the interrupt key
            // still ends the program.
            if (holdsInterruptKey(std::string_view(chunk, static_cast<std::size_t>(got)))) {
                raiseInterrupt();
            }
            continue;
        }
        buffered_.assign(chunk + 1, static_cast<std::size_t>(got - 1));
        return static_cast<unsigned char>(chunk[0]);
    }
}

}  // namespace zv::platform
