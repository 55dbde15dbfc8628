// The clock and timed waits. The clock is the host's local time (tests fix it
// with faketime, unit tests with an injected clock). Waits count BIOS ticks of
// 1/18.2 s; ZV_TICK_MS sets a tick's length in milliseconds, 0 ends every
// wait at once.
#pragma once

#include <cstdint>
#include <functional>

namespace zv::platform {

struct DateTime {
    int year = 0;     // four digits
    int month = 0;    // 1..12
    int day = 0;      // 1..31
    int hour = 0;     // 0..23
    int minute = 0;   // 0..59
    int second = 0;   // 0..59
    int weekday = 0;  // 0 = Sunday .. 6 = Saturday
};

DateTime now();
// The local date and time of a host time stamp (seconds since the epoch).
DateTime localDateTimeOf(std::int64_t hostSeconds);
// Replaces the clock for unit tests; an empty function restores the host clock.
void setClockForTesting(std::function<DateTime()> clock);

constexpr double kTicksPerSecond = 18.2;

// Waits the given number of BIOS ticks, or until a key is pressed when
// standard input is a terminal (the key is consumed). True when a key ended it.
bool waitTicks(long ticks);
// Waits the given number of ticks, a fraction of a tick too, without looking
// at the keyboard: the pause between the tries of a lock, a wait on input
// that is no terminal.
void sleepTicks(double ticks);
// Length of one tick in milliseconds: ZV_TICK_MS, else 1000 / 18.2.
double tickMilliseconds();

}  // namespace zv::platform
