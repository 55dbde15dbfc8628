// Pieces of start-up that the end-to-end tests cannot see: the gateway name,
// the values the settings load leaves in the run context, and the start
// drive and directory made current again at the end.
#include "gateway/control/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/settings_file.h"
#include "gateway/control/activity_log.h"
#include "platform/drives.h"
#include "tests/common/temp_drive.h"

namespace zv::gateway::control {
namespace {

// Calls three pieces of start-up and shutdown directly, without running the gateway. One turns a
// gateway directory into a name, one fills the run context from the settings file, and one puts
// back the drive and directory saved in the context. The settings file must exist and the settings
// directory must be set before the load. That directory and the log's are set through free
// functions, so a test that needs one sets it anew for its temporary drive.
TEST(StartupTest, GatewayNameIsTheLastComponentInUpperCase) {
    EXPECT_EQ(gatewayNameOf("F:\\MHS\\MAIL\\GATES\\ccmail\\"), "CCMAIL");
    EXPECT_EQ(gatewayNameOf("F:\\MHS/MAIL/GATES/Cc2\\"), "CC2");
    EXPECT_EQ(gatewayNameOf("CCMAIL\\"), "CCMAIL");
    // Names are cut at 19 characters: of the 26 letters, A to S remain.
    EXPECT_EQ(gatewayNameOf("F:\\G\\ABCDEFGHIJKLMNOPQRSTUVWXYZ\\"), "ABCDEFGHIJKLMNOPQRS");
}

TEST(StartupTest, SettingsLoadClampsTheSmfVersionAndReadsTheSwitches) {
    struct Case {
        const char* settings;
        // Held between 70 and 71: 69 and abc give 70, 72 gives 71, and the eleven-digit number,
        // too large for 32 bits, also gives 71 instead of wrapping round.
        int smfVersion;
        const char* versionLine;
        // Yes turns the switch on, a bare y does not.
        bool sortByLastName;
        // Without a long name in the settings, the gateway name stands in for it.
        const char* longName;
    } cases[] = {
        {"", 70, "\x03\n", false, "CCMAIL"},
        {"SMF-version=69\r\n", 70, "\x03\n", false, "CCMAIL"},
        {"SMF-version=71\r\ncc:Mail-Sort-by-last-name=Yes\r\n", 71, "SMF-71\n", true, "CCMAIL"},
        {"SMF-version=72\r\ncc:Mail-Sort-by-last-name=y\r\n", 71, "SMF-71\n", false, "CCMAIL"},
        {"SMF-version=99999999999\r\n", 71, "SMF-71\n", false, "CCMAIL"},
        {"SMF-version=abc\r\nSMF71-Gateway-long-name=CC Gate\r\n", 70, "\x03\n", false, "CC Gate"},
    };
    for (const Case& c : cases) {
        zv::testing::TempDrive drive;
        drive.write("CCDATA/CLANDATA", "");
        drive.write("GATES/CCMAIL/PUBLIC/ZVCCMAIL.INI",
                    std::string("cc:Mail-Path=F:\\CCDATA\r\ncc:Mail-Post-Office-Name=PO\r\n"
                                "cc:Mail-Post-Office-Password=P\r\ncc:Mail-Gateway-Name=MHS\r\n"
                                "cc:Mail-Gateway-Password=G\r\n") +
                        c.settings);
        RunContext context;
        context.gatewayDirectory = "F:\\GATES\\CCMAIL\\";
        context.gatewayName = "CCMAIL";
        common::setSettingsDirectory(context.publicDirectory());
        loadGatewaySettings(context);
        // The setting has no backslash at its end; the load adds it.
        EXPECT_EQ(context.settings.ccMailPath, "F:\\CCDATA\\") << c.settings;
        EXPECT_EQ(context.settings.smfVersion, c.smfVersion) << c.settings;
        EXPECT_EQ(context.smfVersionLine, c.versionLine) << c.settings;
        EXPECT_EQ(context.settings.sortByLastName, c.sortByLastName) << c.settings;
        EXPECT_EQ(context.settings.smf71LongName, c.longName) << c.settings;
    }
}

TEST(StartupTest, EndOfRunRestoresTheStartDriveAndDirectory) {
    zv::testing::TempDrive drive;
    std::filesystem::create_directories(drive.host("START"));
    std::filesystem::create_directories(drive.host("GATE/PUBLIC"));
    ASSERT_TRUE(platform::setCurrentDrive(3));
    // Each drive keeps its own current directory, so this moves F: while drive 3 stays current.
    ASSERT_TRUE(platform::changeDirectory("F:\\START"));
    RunContext context;
    context.gatewayDirectory = "F:\\GATE\\";
    context.startDrive = platform::currentDrive();
    // Taken from drive 6, F:, although the start drive is 3. The text includes the drive letter,
    // so it names the directory whichever drive is current.
    context.startDirectory = platform::currentDirectory(6).value_or("");
    // Both drive and directory are moved away, or the checks at the end would pass even if endRun
    // restored nothing.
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
