// Pieces of start-up that the end-to-end tests cannot see: the gateway name
// and the start drive and directory made current again at the end.
#include "gateway/control/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gateway/control/activity_log.h"
#include "platform/drives.h"
#include "tests/common/temp_drive.h"

namespace zv::gateway::control {
namespace {

TEST(StartupTest, GatewayNameIsTheLastComponentInUpperCase) {
    EXPECT_EQ(gatewayNameOf("F:\\MHS\\MAIL\\GATES\\ccmail\\"), "CCMAIL");
    EXPECT_EQ(gatewayNameOf("F:\\MHS/MAIL/GATES/Cc2\\"), "CC2");
    EXPECT_EQ(gatewayNameOf("CCMAIL\\"), "CCMAIL");
    EXPECT_EQ(gatewayNameOf("F:\\G\\ABCDEFGHIJKLMNOPQRSTUVWXYZ\\"), "ABCDEFGHIJKLMNOPQRS");
}

TEST(StartupTest, EndOfRunRestoresTheStartDriveAndDirectory) {
    zv::testing::TempDrive drive;
    std::filesystem::create_directories(drive.host("START"));
    std::filesystem::create_directories(drive.host("GATE/PUBLIC"));
    ASSERT_TRUE(platform::setCurrentDrive(3));
    ASSERT_TRUE(platform::changeDirectory("F:\\START"));
    RunContext context;
    context.gatewayDirectory = "F:\\GATE\\";
    context.startDrive = platform::currentDrive();
    context.startDirectory = platform::currentDirectory(6).value_or("");
    ASSERT_TRUE(platform::setCurrentDrive(6));
    ASSERT_TRUE(platform::changeDirectory("F:\\GATE\\PUBLIC"));
    setLogGatewayDirectory(context.gatewayDirectory);

    ::testing::internal::CaptureStdout();
    endRun(context);
    std::string shown = ::testing::internal::GetCapturedStdout();
    closeLog();
    EXPECT_NE(shown.find(" * Stopped Processing\n"), std::string::npos);
    EXPECT_EQ(platform::currentDrive(), 3);
    EXPECT_EQ(platform::currentDirectory(6).value_or(""), "F:\\START");
}

}  // namespace
}  // namespace zv::gateway::control
