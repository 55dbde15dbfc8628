// What a run's exit code tells besides the described codes: a run that had to
// leave work undone because of a fault (a queue it could not write, a log it
// could not open, a post office that would not take a message) ends with
// kExitWorkLeftUndone after doing all the work it could; a run that found
// another run of the same gateway in progress ends with kExitRunInProgress.
#pragma once

namespace zv::gateway::control {

inline constexpr int kExitWorkLeftUndone = 2;
inline constexpr int kExitRunInProgress = 3;

// Marks the run as having left work undone; logging it is the caller's part.
void noteWorkLeftUndone();
bool workLeftUndone();

// The code of a run that reached its end: 0, or kExitWorkLeftUndone.
int completedRunExitCode();

}  // namespace zv::gateway::control
