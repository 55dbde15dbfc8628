// Clock injection and timed waits.
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

using namespace zv::platform;

TEST(Clock, InjectedClockReplacesTheHostClock) {
    setClockForTesting([] {
        DateTime fixed;
        fixed.year = 1995;
        fixed.month = 2;
        return fixed;
    });
    EXPECT_EQ(now().year, 1995);
    setClockForTesting({});
    EXPECT_GE(now().year, 2024);
}

TEST(Clock, TickLengthComesFromTheVariableAndZeroEndsWaitsAtOnce) {
    ::setenv("ZV_TICK_MS", "0", 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(waitTicks(1080));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(tickMilliseconds(), 0.0);

    ::setenv("ZV_TICK_MS", "2", 1);
    EXPECT_EQ(tickMilliseconds(), 2.0);
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(waitTicks(10));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));

    ::unsetenv("ZV_TICK_MS");
    EXPECT_NEAR(tickMilliseconds(), 54.945, 0.001);
    ::setenv("ZV_TICK_MS", "0", 1);
}
