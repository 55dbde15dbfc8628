// Clock injection and timed waits.
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

using namespace zv::platform;

TEST(Clock, InjectedClockReplacesTheHostClock) {
    // Every now() call goes through this function until another one is set.
    setClockForTesting([] {
        DateTime fixed;
        fixed.year = 1995;
        fixed.month = 2;
        return fixed;
    });
    EXPECT_EQ(now().year, 1995);
    // An empty function brings the host clock back; left out, the tests that run later in this
    // process would still live in 1995.
    setClockForTesting({});
    EXPECT_GE(now().year, 2024);
}

TEST(Clock, TickLengthComesFromTheVariableAndZeroEndsWaitsAtOnce) {
    ::setenv("ZV_TICK_MS", "0", 1);
    auto start = std::chrono::steady_clock::now();
    // At the default length 1080 ticks would take about 59 seconds, so returning within 200 ms
    // shows that a zero tick skips the wait. False means no key was pressed.
    EXPECT_FALSE(waitTicks(1080));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(tickMilliseconds(), 0.0);

    ::setenv("ZV_TICK_MS", "2", 1);
    EXPECT_EQ(tickMilliseconds(), 2.0);
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(waitTicks(10));
    // Ten ticks of 2 ms make 20 ms; the bound is 1 ms lower to leave room for rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));

    ::unsetenv("ZV_TICK_MS");
    // The variable is looked up at each call, so unsetting it in mid-process brings back the
    // default length.
    EXPECT_NEAR(tickMilliseconds(), 54.945, 0.001);
    ::setenv("ZV_TICK_MS", "0", 1);
}

TEST(Clock, SleepTicksCountsFractionsOfTheSetTickLength) {
    ::setenv("ZV_TICK_MS", "0", 1);
    sleepTicks(1e9);  // no time at all, else this test would never end

    ::setenv("ZV_TICK_MS", "4", 1);
    auto start = std::chrono::steady_clock::now();
    sleepTicks(2.5);
    // 2.5 ticks of 4 ms are 10 ms. Cutting the count to whole ticks would sleep only 8 ms and
    // could fail here.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
    ::setenv("ZV_TICK_MS", "0", 1);
}

// In a child that owns a pseudo terminal as its controlling terminal: a key
// typed during a wait ends it early and is consumed.
TEST(Clock, KeyOnTheTerminalEndsTheWaitAndIsConsumed) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::string slave = ::ptsname(master);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::setsid();
        // The setsid() before this matters: only a session leader without a terminal can gain one
        // by opening it.
        int terminal = ::open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
        if (terminal < 0 || ::dup2(terminal, STDIN_FILENO) < 0) {
            ::_exit(3);
        }
        ::setenv("ZV_TICK_MS", "20", 1);
        [[maybe_unused]] ssize_t put = ::write(ready[1], "r", 1);
        auto start = std::chrono::steady_clock::now();
        bool pressed = waitTicks(500);  // ten seconds unless a key comes
        if (!pressed || std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
            ::_exit(1);
        }
        termios keys{};
        ::tcgetattr(STDIN_FILENO, &keys);
        // In canonical mode a leftover "x" without a newline would not show up in poll(), and an
        // unconsumed key would go unnoticed.
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        keys.c_cc[VMIN] = 0;
        keys.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &keys);
        pollfd input{STDIN_FILENO, POLLIN, 0};
        ::_exit(::poll(&input, 1, 100) == 0 ? 0 : 2);
    }
    ::close(ready[1]);
    char byte = 0;
    // If the child exits before it is ready, its end of the pipe closes and this read returns 0
    // instead of hanging.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // The child reports just before it starts waiting, so this pause lets it get into waitTicks()
    // before the key arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(::write(master, "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(master);
    ::close(ready[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // 1: the key did not end the wait; 2: not consumed
}
