// The timed wait: a key ends it early, the time running out answers nothing,
// and with ticks of length 0 it returns at once without taking a key.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/display.h"
#include "ui/test_terminal.h"

namespace zv::ui {
namespace {

struct TickLength {
    explicit TickLength(const char* ms) { ::setenv("ZV_TICK_MS", ms, 1); }
    ~TickLength() { ::setenv("ZV_TICK_MS", "0", 1); }
};

TEST(TimedWait, KeyOrTimeOrAtOnce) {
    TestTerminal terminal({'x'});
    Display display(terminal);
    {
        TickLength zero("0");
        EXPECT_EQ(display.waitKey(270), std::nullopt);
        EXPECT_EQ(terminal.keysLeft(), 1u);
    }
    {
        TickLength oneMs("1");
        EXPECT_EQ(display.waitKey(3), 'x');
        EXPECT_EQ(display.waitKey(3), std::nullopt);
    }
}

}  // namespace
}  // namespace zv::ui
