// The gateway's fatal exit and the clean-up that every exit runs.
#include "gateway/control/fatal_exit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gateway/control/activity_log.h"
#include "platform/clock.h"

namespace zv::gateway::control {

namespace {

std::vector<void (*)()>& cleanUpActions() {
    static std::vector<void (*)()> actions;
    return actions;
}

void writeTo(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

void registerCleanUp(void (*action)()) {
    // The list is made before the exit handler is registered, so that it is
    // destroyed only after that handler has run.
    std::vector<void (*)()>& actions = cleanUpActions();
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        atExitRegistered = true;
        std::atexit(runCleanUp);
    }
    actions.push_back(action);
}

void runCleanUp() {
    std::vector<void (*)()>& actions = cleanUpActions();
    while (!actions.empty()) {
        void (*action)() = actions.back();
        actions.pop_back();
        action();
    }
}

void fatalExit(std::string_view message, long waitTicks, int exitCode, FatalOutput output) {
    flushLog();  // the lines logged before stand before the message
    switch (output) {
        case FatalOutput::Log:
            logMessage(message);
            break;
        case FatalOutput::StandardOutput:
            writeTo(stdout, message);
            break;
        case FatalOutput::StandardError:
            writeTo(stderr, message);
            break;
    }
    flushLog();
    if (waitTicks > 0) {
        platform::waitTicks(waitTicks);
    }
    runCleanUp();
    std::fflush(stdout);
    std::exit(exitCode);
}

}  // namespace zv::gateway::control
