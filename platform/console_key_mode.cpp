// The console key mode on termios: echo, canonical input and the signal keys
// off (Ctrl-C arrives as a byte, so no signal can leave the terminal in this
// mode), one byte at a time; the saved modes come back at the end.
#include "platform/console_key_mode.h"

#include <termios.h>
#include <unistd.h>

namespace zv::platform {

namespace {
termios savedModes{};
}

bool standardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

ConsoleKeyMode::ConsoleKeyMode() {
    if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &savedModes) != 0) {
        return;
    }
    termios raw = savedModes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    changed_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

ConsoleKeyMode::~ConsoleKeyMode() {
    if (changed_) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    }
}

}  // namespace zv::platform
