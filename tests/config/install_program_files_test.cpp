// Program files brought up to date by their stamps, the gateway tree with its
// read-only MAIL.FLG files, the installed marker under Global MHS, the
// utilities copy and the canonical database path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/config_session.h"
#include "config/database_connection.h"
#include "config/installation.h"
#include "platform/dos_file.h"
#include "tests/common/temp_drive.h"

namespace zv::config {
namespace {

class InstallFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        session_.mailRoot = "F:\\MHS\\";
        session_.gatewayName = "NEWGW";
        drive_.write("MHS/PUBLIC/NETDIR.TAB", std::string(128, '\0'));
        drive_.write("MHS/PUBLIC/NETMGR.QUE", std::string(128, '\0'));
    }
    bool update(const std::string& source, const std::string& target) {
        ::testing::internal::CaptureStdout();
        bool ok = updateProgramFile(source, target, "Updating Gateway INPOST.EXE\n");
        printed_ = ::testing::internal::GetCapturedStdout();
        return ok;
    }
    void setStamp(const std::string& dosPath, std::int64_t seconds, std::int64_t nanos = 0) {
        ASSERT_TRUE(platform::setFileStamp(dosPath, platform::FileStamp{seconds, nanos}));
    }
    testing::TempDrive drive_;
    ConfigSession session_;
    std::string printed_;
};

TEST_F(InstallFiles, ProgramFileIsCopiedOnlyWhenItsStampDiffers) {
    drive_.write("KIT/ZVCCIN.EXE", "new program");
    drive_.write("GW/INPOST.EXE", "");
    std::filesystem::remove(drive_.host("GW/INPOST.EXE"));

    // Missing target: copied, with the source's stamp.
    setStamp("F:\\KIT\\ZVCCIN.EXE", 1000000);
    EXPECT_TRUE(update("F:\\KIT\\ZVCCIN.EXE", "F:\\GW\\INPOST.EXE"));
    EXPECT_EQ(printed_, "Updating Gateway INPOST.EXE\n");
    EXPECT_EQ(drive_.read("GW/INPOST.EXE"), "new program");

    // Same stamp: nothing, even when the bytes differ.
    drive_.write("GW/INPOST.EXE", "changed by hand");
    setStamp("F:\\GW\\INPOST.EXE", 1000000);
    EXPECT_TRUE(update("F:\\KIT\\ZVCCIN.EXE", "F:\\GW\\INPOST.EXE"));
    EXPECT_EQ(printed_, "");
    EXPECT_EQ(drive_.read("GW/INPOST.EXE"), "changed by hand");
    // The same date and time as a directory entry keeps them (two-second
    // steps, no fraction): nothing either.
    setStamp("F:\\GW\\INPOST.EXE", 1000001, 500000000);
    EXPECT_TRUE(update("F:\\KIT\\ZVCCIN.EXE", "F:\\GW\\INPOST.EXE"));
    EXPECT_EQ(printed_, "");

    // Another stamp, older or newer: copied again.
    setStamp("F:\\GW\\INPOST.EXE", 2000000);
    EXPECT_TRUE(update("F:\\KIT\\ZVCCIN.EXE", "F:\\GW\\INPOST.EXE"));
    EXPECT_EQ(drive_.read("GW/INPOST.EXE"), "new program");

    // Missing source (run from the gateway's own directory): nothing.
    EXPECT_TRUE(update("F:\\GW\\ZVCCIN.EXE", "F:\\GW\\INPOST.EXE"));
    EXPECT_EQ(printed_, "");

    // A copy that cannot be made is reported.
    EXPECT_FALSE(update("F:\\KIT\\ZVCCIN.EXE", "F:\\NODIR\\INPOST.EXE"));
    EXPECT_EQ(printed_, "Updating Gateway INPOST.EXE\n");
}

TEST_F(InstallFiles, GatewayTreeHasReadOnlyFlagsAndKeepsWhatExists) {
    drive_.write("MHS/GATES/NEWGW/OUT/MAIL.FLG", "kept");
    ::testing::internal::CaptureStdout();
    makeGatewayTree(session_);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Adding host NEWGW to NETDIR.TAB."),
              std::string::npos);
    for (const char* flag : {"", "IN/", "OUT/", "OPARCEL/", "IPARCEL/", "PUBLIC/"}) {
        std::string dos = std::string("F:\\MHS\\GATES\\NEWGW\\") + flag + "MAIL.FLG";
        for (char& c : dos) {
            c = c == '/' ? '\\' : c;
        }
        EXPECT_TRUE(platform::fileExists(dos)) << dos;
        EXPECT_TRUE(platform::isReadOnly(dos) || std::string(flag) == "OUT/") << dos;
    }
    EXPECT_EQ(drive_.read("MHS/GATES/NEWGW/MAIL.FLG"), "");
    EXPECT_EQ(drive_.read("MHS/GATES/NEWGW/OUT/MAIL.FLG"), "kept");
    EXPECT_TRUE(makeInstalledMarker(session_));
    EXPECT_TRUE(drive_.exists("MHS/GATES/NEWGW/PUBLIC/ZVCCMAIL.DAT"));
}

TEST_F(InstallFiles, GlobalMhsCreatesNothingAndNeedsTheGatewayDefined) {
    session_.globalMhs = true;
    std::string before = drive_.read("MHS/PUBLIC/NETDIR.TAB");
    ::testing::internal::CaptureStdout();
    makeGatewayTree(session_);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(drive_.exists("MHS/GATES"));
    EXPECT_FALSE(drive_.exists("MHS/GATES/NEWGW"));
    EXPECT_EQ(drive_.read("MHS/PUBLIC/NETDIR.TAB"), before);
    EXPECT_FALSE(makeInstalledMarker(session_));

    drive_.write("MHS/GATES/NEWGW/PUBLIC/.keep", "");  // defined with the Global MHS tools
    EXPECT_TRUE(makeInstalledMarker(session_));
}

TEST_F(InstallFiles, UtilitiesAreCopiedWhenBothAreThere) {
    drive_.write("MHS/GATES/NEWGW/PUBLIC/.keep", "");
    drive_.write("CC/IMPORT.EXE", "import");
    EXPECT_EQ(copyCcMailUtilities(session_, "F:\\CC\\"), "EXPORT.EXE");
    drive_.write("CC/EXPORT.EXE", "export");
    drive_.write("CC/IE.RI", "ri");
    EXPECT_FALSE(hasCcMailUtilities(session_));
    EXPECT_EQ(copyCcMailUtilities(session_, "F:\\CC\\"), "");
    EXPECT_TRUE(hasCcMailUtilities(session_));
    EXPECT_EQ(drive_.read("MHS/GATES/NEWGW/PUBLIC/EXPORT.EXE"), "export");
    EXPECT_EQ(drive_.read("MHS/GATES/NEWGW/PUBLIC/IE.RI"), "ri");
    EXPECT_EQ(copyCcMailUtilities(session_, "F:\\NONE\\"), "IMPORT.EXE");
}

TEST_F(InstallFiles, CanonicalPathOfDrivesAndDirectories) {
    drive_.write("CCDATA/CLANDATA", "");
    std::string bare = "F:";
    EXPECT_EQ(canonicalPath(bare), "F:\\");
    EXPECT_EQ(bare, "F:.\\");  // the caller's path keeps the extension
    std::string path = "f:\\ccdata";
    EXPECT_EQ(canonicalPath(path), "F:\\CCDATA\\");
    EXPECT_EQ(path, "f:\\ccdata");
}

}  // namespace
}  // namespace zv::config
