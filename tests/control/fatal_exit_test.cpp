// fatalExit: the message where it is asked for, the exit code, and the
// registered clean-up run in reverse order (the network before the log).
#include "gateway/control/fatal_exit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zv::gateway::control {
namespace {

std::string gTrace;

void appendToTrace(const char* what) {
    std::ofstream(gTrace, std::ios::app) << what;
}
void firstRegistered() {
    appendToTrace("log closed;");
}
void secondRegistered() {
    appendToTrace("network released;");
}

TEST(FatalExitTest, RunsTheCleanUpNewestFirstAndExitsWithTheCode) {
    gTrace = (std::filesystem::temp_directory_path() /
              ("zvfatal" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())))
                 .string();
    std::filesystem::remove(gTrace);
    EXPECT_EXIT(
        {
            registerCleanUp(firstRegistered);
            registerCleanUp(secondRegistered);
            fatalExit("A Post Office Name has not been configured.\n", 0, 255,
                      FatalOutput::StandardError);
        },
        ::testing::ExitedWithCode(255), "A Post Office Name has not been configured");
    std::ifstream in(gTrace);
    std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(trace, "network released;log closed;");
    std::filesystem::remove(gTrace);
}

}  // namespace
}  // namespace zv::gateway::control
