// Lock waits against a lock another process holds (an exclusive open or a
// record lock): at every tick length the wait outlasts a hold that ends while
// it waits, without spinning, and gives up only once its real-time limit is
// spent.
#include "platform/lock_wait.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/dos_file.h"
#include "tests/platform/platform_test_site.h"

using namespace zv::platform;

namespace {

class LockWaitTest : public PlatformSite {
  protected:
    void TearDown() override {
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        closeRelease();
        ::setenv("ZV_TICK_MS", "0", 1);
        PlatformSite::TearDown();
    }
    // A child process takes the file's lock (an exclusive open, or with
    // `region` a record lock on its first byte, as a keyed store's index
    // takes) and keeps it until releaseChild() (or until it is killed).
    void holdLockInChild() {
        closeRelease();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(release), 0);
        holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            DosFile file =
                region ? createFile(kLockFile) : createFile(kLockFile, Sharing::Exclusive);
            char byte = file.isOpen() && (!region || file.lockRegion(0, 1)) ? 'y' : 'n';
            [[maybe_unused]] ssize_t written = ::write(ready[1], &byte, 1);
            [[maybe_unused]] ssize_t got = ::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(byte, 'y');
    }
    void closeRelease() {
        if (release[1] >= 0) {
            ::close(release[1]);
            release[1] = -1;
        }
    }
    void releaseChild() { [[maybe_unused]] ssize_t written = ::write(release[1], "r", 1); }
    // Tries to take the lock the child holds; counts the tries, and after
    // the first failed one lets the child go when `releaseAfterFirstTry`.
    bool tryLock() {
        ++tries;
        DosFile file = region ? openFile(kLockFile, Access::ReadWrite)
                              : createFile(kLockFile, Sharing::Exclusive);
        const bool taken = file.isOpen() && (!region || file.lockRegion(0, 1));
        if (!taken && tries == 1 && releaseAfterFirstTry) {
            releaseChild();
        }
        return taken;
    }
    double waitMilliseconds(double limitSeconds, double pauseTicks, bool* taken) {
        const auto start = std::chrono::steady_clock::now();
        *taken = waitForLock([this] { return tryLock(); }, limitSeconds, pauseTicks);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }

    static constexpr const char* kLockFile = "F:\\TABLE.LCK";
    pid_t holder = -1;
    int release[2] = {-1, -1};
    bool releaseAfterFirstTry = false;
    bool region = false;
    int tries = 0;
};

struct TickCase {
    const char* tickMs;  // nullptr: the default tick
    double pauseTicks;
};
const TickCase kTickCases[] = {{"0", 0.5}, {nullptr, 0.5}, {"2", 1.0}, {"0", 0.0}};

void setTick(const TickCase& c) {
    if (c.tickMs) {
        ::setenv("ZV_TICK_MS", c.tickMs, 1);
    } else {
        ::unsetenv("ZV_TICK_MS");
    }
}

TEST_F(LockWaitTest, AShortHoldIsWaitedOutWithoutSpinning) {
    for (const TickCase& c : kTickCases) {
        for (bool regionLock : {false, true}) {
            SCOPED_TRACE(std::string(c.tickMs ? c.tickMs : "default") +
                         (regionLock ? ", region" : ""));
            setTick(c);
            region = regionLock;
            holdLockInChild();
            tries = 0;
            releaseAfterFirstTry = true;
            bool taken = false;
            const double elapsed = waitMilliseconds(30.0, c.pauseTicks, &taken);
            EXPECT_TRUE(taken);
            EXPECT_GT(tries, 1);                // the child held it at first
            EXPECT_LE(tries - 1, elapsed + 1);  // a millisecond at least between tries
            ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
            holder = -1;
        }
    }
}

TEST_F(LockWaitTest, AHeldLockIsGivenUpOnlyWhenTheLimitIsSpent) {
    for (const TickCase& c : kTickCases) {
        for (bool regionLock : {false, true}) {
            SCOPED_TRACE(std::string(c.tickMs ? c.tickMs : "default") +
                         (regionLock ? ", region" : ""));
            setTick(c);
            region = regionLock;
            holdLockInChild();
            tries = 0;
            releaseAfterFirstTry = false;
            bool taken = true;
            const double elapsed = waitMilliseconds(0.2, c.pauseTicks, &taken);
            EXPECT_FALSE(taken);
            EXPECT_GE(elapsed, 199.0);
            EXPECT_GE(tries, 2);
            EXPECT_LE(tries - 1, elapsed + 1);
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
            holder = -1;
        }
    }
}

TEST_F(LockWaitTest, AFreeLockIsTakenAtTheFirstTry) {
    bool taken = false;
    waitMilliseconds(0.0, 1.0, &taken);
    EXPECT_TRUE(taken);
    EXPECT_EQ(tries, 1);
}

}  // namespace
