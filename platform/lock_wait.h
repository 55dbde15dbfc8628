// Waiting for a lock another process holds. The tries are spaced by a pause
// of a fraction of a tick and bounded by real time, so a wait neither spins
// nor gives up early at any ZV_TICK_MS, 0 included.
#pragma once

#include <functional>

namespace zv::platform {

// Calls `tryLock` until it returns true or the pauses between the calls add
// up to `limitSeconds`. A pause is `pauseTicks` ticks, but never shorter than
// a millisecond (ZV_TICK_MS=0 still waits) nor longer than what is left of
// the limit. The limit counts the time slept, not the clock, so a frozen test
// clock (faketime) cannot make the wait endless. True when a call succeeded.
[[nodiscard]] bool waitForLock(const std::function<bool()>& tryLock, double limitSeconds,
                               double pauseTicks);

}  // namespace zv::platform
