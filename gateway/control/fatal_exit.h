// The one way the gateway ends itself: the message, an optional wait in BIOS
// ticks that a key press shortens, then exit with the code. The clean-up
// registered at start-up (network release, then closing the log) runs.
#pragma once

#include <string_view>

namespace zv::gateway::control {

enum class FatalOutput { Log, StandardOutput, StandardError };

[[noreturn]] void fatalExit(std::string_view message, long waitTicks, int exitCode,
                            FatalOutput output = FatalOutput::Log);

// Clean-up actions for the end of the program, run in the reverse order of
// their registration (the log, registered first, is closed last) by
// runCleanUp, by fatalExit and, as a last resort, at process exit.
void registerCleanUp(void (*action)());
// Runs every registered action once; later calls do nothing.
void runCleanUp();

}  // namespace zv::gateway::control
