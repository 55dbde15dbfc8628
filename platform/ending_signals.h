// A hook run when a signal from outside ends the program (SIGHUP, SIGINT,
// SIGQUIT, SIGTERM): it writes out what must not be lost, and the signal
// then goes on to the handler that was there before.
#pragma once

namespace zv::platform {

// Installs `hook` (one at a time; a later call replaces it) for the ending
// signals that are not ignored. The hook runs inside the signal handler, so
// it may only do async-signal-safe work (plain writes to open files).
void setEndingSignalHook(void (*hook)());

}  // namespace zv::platform
