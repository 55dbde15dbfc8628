// The host's local time, replaceable in unit tests, and timed waits in BIOS
// ticks. A wait polls standard input when it is a terminal: the first key
// ends the wait and is consumed (the terminal is put into non-canonical mode
// for the wait only, so a key counts without Enter).
#include "platform/clock.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/environment.h"

namespace zv::platform {

namespace {

std::function<DateTime()>& injectedClock() {
    static std::function<DateTime()> clock;
    return clock;
}

DateTime hostNow() {
    return localDateTimeOf(static_cast<std::int64_t>(std::time(nullptr)));
}

// Reads and drops the bytes of one key press (an escape sequence arrives as
// one read), without blocking.
void consumeKey() {
    char buffer[64];
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0) {
        [[maybe_unused]] ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    }
}

// Waits on the terminal; true when a key arrived before the time ran out.
bool waitOnTerminal(std::chrono::milliseconds total) {
    termios saved{};
    bool changed = false;
    if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios keys = saved;
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        changed = ::tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
    }
    auto deadline = std::chrono::steady_clock::now() + total;
    bool pressed = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        int ready = ::poll(&input, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            std::this_thread::sleep_for(left);
            break;
        }
        if (ready > 0) {
            if ((input.revents & POLLIN) != 0) {
                consumeKey();
                pressed = true;
                break;
            }
            // Hang-up or error on the terminal: no key can come; sit out the wait.
            std::this_thread::sleep_for(left);
            break;
        }
    }
    if (changed) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
    return pressed;
}

}  // namespace

DateTime localDateTimeOf(std::int64_t hostSeconds) {
    std::time_t seconds = static_cast<std::time_t>(hostSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    DateTime when;
    when.year = local.tm_year + 1900;
    when.month = local.tm_mon + 1;
    when.day = local.tm_mday;
    when.hour = local.tm_hour;
    when.minute = local.tm_min;
    when.second = local.tm_sec;
    when.weekday = local.tm_wday;
    return when;
}

DateTime now() {
    if (injectedClock()) {
        return injectedClock()();
    }
    return hostNow();
}

void setClockForTesting(std::function<DateTime()> clock) {
    injectedClock() = std::move(clock);
}

double tickMilliseconds() {
    constexpr double kDefault = 1000.0 / kTicksPerSecond;
    std::optional<std::string> text = environmentValue("ZV_TICK_MS");
    if (!text || text->empty()) {
        return kDefault;
    }
    char* end = nullptr;
    double value = std::strtod(text->c_str(), &end);
    if (end == text->c_str() || *end != '\0' || !(value >= 0.0)) {
        return kDefault;
    }
    return value;
}

bool waitTicks(long ticks) {
    double milliseconds = static_cast<double>(ticks) * tickMilliseconds();
    if (ticks <= 0 || milliseconds <= 0.0) {
        return false;
    }
    auto total = std::chrono::milliseconds(static_cast<long long>(milliseconds + 0.5));
    // Only a foreground process may read the terminal (or change its mode).
    if (::isatty(STDIN_FILENO) == 1 && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp()) {
        return waitOnTerminal(total);
    }
    std::this_thread::sleep_for(total);
    return false;
}

void sleepTicks(double ticks) {
    double milliseconds = ticks * tickMilliseconds();
    if (milliseconds > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds));
    }
}

}  // namespace zv::platform
