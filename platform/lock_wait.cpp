// Lock waits: tries spaced by real pauses until the slept time reaches the limit.
#include "platform/lock_wait.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace zv::platform {

namespace {

constexpr double kShortestPauseMilliseconds = 1.0;

}  // namespace

bool waitForLock(const std::function<bool()>& tryLock, double limitSeconds, double pauseTicks) {
    const double pause = std::max(pauseTicks * tickMilliseconds(), kShortestPauseMilliseconds);
    double leftMilliseconds = limitSeconds * 1000.0;
    while (!tryLock()) {
        if (leftMilliseconds <= 0.0) {
            return false;
        }
        const double slept = std::min(pause, leftMilliseconds);
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(slept));
        leftMilliseconds -= slept;
    }
    return true;
}

}  // namespace zv::platform
