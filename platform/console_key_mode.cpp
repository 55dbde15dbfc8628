// The console key mode on termios: echo, canonical input and the signal keys
// off (Ctrl-C arrives as a byte), one byte at a time; the saved modes come
// back at the end, and also when a signal from outside (SIGTERM, SIGHUP)
// ends the program meanwhile: the handler puts the modes back and lets the
// signal go on to the handler that was there before.
#include "platform/console_key_mode.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace zv::platform {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

termios savedModes{};
volatile sig_atomic_t modesChanged = 0;
int depth = 0;  // objects alive
struct sigaction previousActions[kSignalCount];

void restoreModesOnSignal(int signal) {
    if (modesChanged) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
        modesChanged = 0;
    }
    for (int i = 0; i < kSignalCount; ++i) {
        if (kEndingSignals[i] == signal) {
            ::sigaction(signal, &previousActions[i], nullptr);
        }
    }
    ::raise(signal);  // delivered once this handler returns
}

}  // namespace

bool standardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

ConsoleKeyMode::ConsoleKeyMode() {
    if (depth++ > 0 || ::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &savedModes) != 0) {
        return;
    }
    termios raw = savedModes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    handlers_ = true;
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction action {};
        action.sa_handler = restoreModesOnSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler != SIG_IGN) {
            ::sigaction(kEndingSignals[i], &action, nullptr);
        }
    }
    changed_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    modesChanged = changed_ ? 1 : 0;
}

ConsoleKeyMode::~ConsoleKeyMode() {
    --depth;
    if (changed_) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
        modesChanged = 0;
    }
    if (handlers_) {
        for (int i = 0; i < kSignalCount; ++i) {
            if (previousActions[i].sa_handler != SIG_IGN) {
                ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
            }
        }
    }
}

}  // namespace zv::platform
