// The ending-signal hook on sigaction: the handler runs the hook once, puts
// the handler that was there before back and raises the signal again.
#include "platform/ending_signals.h"

#include <csignal>

namespace zv::platform {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

void (*volatile endingHook)() = nullptr;
struct sigaction previousActions[kSignalCount];
bool installed = false;

void runHookOnSignal(int signal) {
    void (*hook)() = endingHook;
    endingHook = nullptr;
    if (hook != nullptr) {
        hook();
    }
    for (int i = 0; i < kSignalCount; ++i) {
        if (kEndingSignals[i] == signal) {
            ::sigaction(signal, &previousActions[i], nullptr);
        }
    }
    ::raise(signal);  // delivered once this handler returns
}

}  // namespace

void setEndingSignalHook(void (*hook)()) {
    endingHook = hook;
    if (installed) {
        return;
    }
    installed = true;
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction action {};
        action.sa_handler = runHookOnSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler != SIG_IGN) {
            ::sigaction(kEndingSignals[i], &action, nullptr);
        }
    }
}

}  // namespace zv::platform
