// The gateway's settings write: a failure is logged with the message the
// administrator knows, and the settings file stays as it was.
#include "gateway/control/setting_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/settings_file.h"
#include "gateway/control/activity_log.h"
#include "tests/common/temp_drive.h"

namespace zv::gateway::control {
namespace {

TEST(SettingWriterTest, LogsWhatWentWrong) {
    zv::testing::TempDrive drive;
    std::filesystem::create_directories(drive.host("GATE/PUBLIC"));
    drive.write("GATE/PUBLIC/ZVCCMAIL.LOG", "");
    drive.write("GATE/PUBLIC/ZVCCMAIL.INI", "A=1\r\n");
    setLogGatewayDirectory("F:\\GATE\\");
    common::setSettingsDirectory("F:\\GATE\\PUBLIC\\");

    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(writeGatewaySetting("A", "2"));
    EXPECT_TRUE(writeGatewaySetting("A", "2"));
    std::filesystem::create_directory(drive.host("GATE/PUBLIC/ZVCCMAIL.TMP"));
    EXPECT_FALSE(writeGatewaySetting("A", "3"));
    ::testing::internal::GetCapturedStdout();
    closeLog();
    EXPECT_EQ(drive.read("GATE/PUBLIC/ZVCCMAIL.INI"), "A=2\r\n");
    EXPECT_EQ(drive.read("GATE/PUBLIC/ZVCCMAIL.LOG"), "Error Creating Temporary File!\n\a");
}

}  // namespace
}  // namespace zv::gateway::control
