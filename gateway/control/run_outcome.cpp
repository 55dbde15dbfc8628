// The run's record of work left undone, read once at its end.
#include "gateway/control/run_outcome.h"

namespace zv::gateway::control {

namespace {
bool& undoneFlag() {
    static bool undone = false;
    return undone;
}
}  // namespace

void noteWorkLeftUndone() {
    undoneFlag() = true;
}

bool workLeftUndone() {
    return undoneFlag();
}

int completedRunExitCode() {
    return workLeftUndone() ? kExitWorkLeftUndone : 0;
}

}  // namespace zv::gateway::control
