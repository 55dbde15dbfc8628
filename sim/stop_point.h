// Stop points of the stand-ins, for their tests: when ZV_STOP_AT names the
// point a program has reached, the program ends there at once with exit code
// 137, running no destructor and no clean-up, as if it had been killed with
// SIGKILL, so a test can see what such a stop leaves on disk and that the
// next run copes with it. Without ZV_STOP_AT nothing happens.
#pragma once

#include <cstdlib>
#include <string_view>

#include "platform/environment.h"

namespace zv::sim {

inline void stopPoint(std::string_view name) {
    const auto wanted = platform::environmentValue("ZV_STOP_AT");
    if (wanted && *wanted == name) {
        std::_Exit(137);
    }
}

}  // namespace zv::sim
