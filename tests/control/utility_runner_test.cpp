// The shared handling of a cc:Mail utility's result, and the extra
// parameters appended to a command tail.
#include "gateway/control/utility_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/settings_file.h"
#include "gateway/control/activity_log.h"
#include "tests/common/temp_drive.h"

namespace zv::gateway::control {
namespace {

// Runs the gateway's check of a finished utility's exit code against a temporary drive and
// compares the log file byte for byte. The fixture points both the log and the settings at
// GATE\PUBLIC\, and each call of resultLog() starts from an emptied log, so the expected text is
// that of one result alone. The last test uses the same settings directory to look up extra
// parameters in ZVCCMAIL.INI.
const char kLogin[] = "Invalid post office name, password, or post office is down.\a\n";

class UtilityResultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(drive.host("GATE/PUBLIC"));
        drive.write("GATE/PUBLIC/ZVCCMAIL.LOG", "");
        setLogGatewayDirectory("F:\\GATE\\");
        common::setSettingsDirectory("F:\\GATE\\PUBLIC\\");
    }
    void TearDown() override { closeLog(); }
    std::string resultLog(int result) {
        // Closed before the file is emptied, so that no open log still holds the old contents.
        closeLog();
        drive.write("GATE/PUBLIC/ZVCCMAIL.LOG", "");
        ::testing::internal::CaptureStdout();
        checkUtilityResult("IMPORT.EXE", "IMPORT", result, kLogin);
        ::testing::internal::GetCapturedStdout();
        closeLog();
        return drive.read("GATE/PUBLIC/ZVCCMAIL.LOG");
    }
    zv::testing::TempDrive drive;
};

TEST_F(UtilityResultTest, LogsTheCodeAndTheLoginMessage) {
    EXPECT_EQ(resultLog(0), "");
    EXPECT_EQ(resultLog(1), "IMPORT returned error 1 (1h)\n");
    // Codes 3 and 4 add the login text to the code line; 1 and 513 (2 * 256 + 1, hence 201h) do
    // not.
    EXPECT_EQ(resultLog(3), std::string("IMPORT returned error 3 (3h)\n") + kLogin);
    EXPECT_EQ(resultLog(4), std::string("IMPORT returned error 4 (4h)\n") + kLogin);
    EXPECT_EQ(resultLog(513), "IMPORT returned error 513 (201h)\n");
}

TEST_F(UtilityResultTest, ProgramThatCannotStartEndsTheGatewayWithCode1) {
    EXPECT_EXIT(checkUtilityResult("IMPORT.EXE", "IMPORT", -1, kLogin),
                ::testing::ExitedWithCode(1), "");
    // The exit happens in the death test's child process, so its log line can only be checked
    // through the file on disk.
    EXPECT_EQ(drive.read("GATE/PUBLIC/ZVCCMAIL.LOG"), "Error Executing IMPORT.EXE.\n");
}

TEST_F(UtilityResultTest, ExtraParametersFollowAfterOneSpace) {
    const std::string tail = "NAME/1 PO PW F:\\CCDATA\\ @INPUT.DAT";
    EXPECT_EQ(withExtraParameters(tail, "ImportMsgParms"), tail);
    drive.write("GATE/PUBLIC/ZVCCMAIL.INI", "ImportMsgParms=\r\nExportMsgParms=X/1 Y\r\n");
    // A key with nothing after the equals sign counts like a missing file: not even the space is
    // added.
    EXPECT_EQ(withExtraParameters(tail, "ImportMsgParms"), tail);
    EXPECT_EQ(withExtraParameters(tail, "ExportMsgParms"), tail + " X/1 Y");
}

}  // namespace
}  // namespace zv::gateway::control
