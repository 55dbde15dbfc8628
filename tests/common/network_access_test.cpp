// Server attach and drive mapping on a network file: the outcomes the
// callers turn into messages, the path rewrite, and the release that undoes
// mappings and the connection.
#include "common/network_access.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/drives.h"
#include "platform/netware.h"
#include "tests/common/temp_drive.h"

namespace zv::common {
namespace {

// Two servers are played by directories on the temporary drive: SERVER1, already logged in, and
// SERVER2, which knows the user ADMIN. The tests can therefore attach to SERVER2 and map its
// volume VOL1 without a real network.
class NetworkAccessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(drive.host("server2/VOL1/CCDATA"));
        std::filesystem::create_directories(drive.host("server1/SYS"));
        drive.write("network", "server SERVER1 " + drive.host("server1").string() +
                                   "\nserver SERVER2 " + drive.host("server2").string() +
                                   "\nuser SERVER2 ADMIN Secret\nlogin SERVER1\n");
        ::setenv("ZV_NETWORK", drive.host("network").c_str(), 1);
        ::unsetenv("NONETWARE");
        // The reset comes after the environment is set, so that connections left by an earlier
        // test are gone and the network is taken from the file just written.
        platform::resetNetworkForTesting();
    }
    void TearDown() override {
        ::unsetenv("ZV_NETWORK");
        ::unsetenv("NONETWARE");
        platform::resetNetworkForTesting();
    }
    // The member is built before SetUp and destroyed after TearDown, so the network file and the
    // server directories exist for as long as ZV_NETWORK names them.
    zv::testing::TempDrive drive;
};

// Both the backslash form and the NetWare form name a server; a drive path gives an empty string.
// With NONETWARE set there is no shell, and even a full network path then has no server.
TEST_F(NetworkAccessTest, ShellAndServerOfPath) {
    EXPECT_TRUE(netWareShellPresent());
    EXPECT_EQ(serverOfPath("\\\\SERVER2\\VOL1\\CCDATA\\"), "SERVER2");
    EXPECT_EQ(serverOfPath("SERVER2/VOL1:CCDATA"), "SERVER2");
    EXPECT_EQ(serverOfPath("F:\\CCDATA\\"), "");
    ::setenv("NONETWARE", "1", 1);
    EXPECT_FALSE(netWareShellPresent());
    EXPECT_EQ(serverOfPath("\\\\SERVER2\\VOL1\\CCDATA\\"), "");
}

// NothingDone covers an empty user, an empty server, an unknown server and one that is already
// attached; only a refused login is LoginFailed. Except for Attached, the hold keeps connection 0,
// so a release has nothing to undo.
TEST_F(NetworkAccessTest, AttachOutcomes) {
    NetworkHold hold;
    EXPECT_EQ(attachDatabaseServer(hold, "SERVER2", "", ""), AttachOutcome::NothingDone);
    EXPECT_EQ(attachDatabaseServer(hold, "", "ADMIN", "Secret"), AttachOutcome::NothingDone);
    EXPECT_EQ(attachDatabaseServer(hold, "NOSUCH", "ADMIN", "Secret"), AttachOutcome::NothingDone);
    EXPECT_EQ(attachDatabaseServer(hold, "SERVER1", "ADMIN", "Secret"),
              AttachOutcome::NothingDone);  // already attached
    EXPECT_EQ(attachDatabaseServer(hold, "SERVER2", "ADMIN", "wrong"), AttachOutcome::LoginFailed);
    EXPECT_EQ(hold.serverConnection, 0);
    int preferred = platform::preferredConnection();
    // User name and password are compared without regard to case: the network file has ADMIN and
    // Secret.
    EXPECT_EQ(attachDatabaseServer(hold, "SERVER2", "admin", "SECRET"), AttachOutcome::Attached);
    EXPECT_NE(hold.serverConnection, 0);
    // Attaching must leave the preferred server as it was, since requests that name no server go
    // there.
    EXPECT_EQ(platform::preferredConnection(), preferred);
    releaseNetwork(hold);
    EXPECT_EQ(hold.serverConnection, 0);
    // Detached: attaching again makes a new connection.
    EXPECT_EQ(attachDatabaseServer(hold, "SERVER2", "ADMIN", "Secret"), AttachOutcome::Attached);
    releaseNetwork(hold);
}

TEST_F(NetworkAccessTest, MapsTheFirstFreeDriveAndReleasesIt) {
    NetworkHold hold;
    std::string path = "\\\\SERVER2\\VOL1\\CCDATA\\";
    MapResult result = mapNetworkDrive(hold.databaseDrive, path);
    ASSERT_EQ(result.outcome, MapOutcome::Mapped);
    EXPECT_EQ(result.driveLetter, 'D');  // C: and F: are taken
    // Drives are numbered from A = 1, so D is 4 and E is 5, and 0 in a slot means that nothing is
    // mapped.
    EXPECT_EQ(hold.databaseDrive, 4);
    // Server and volume give way to the drive letter and the rest of the path is kept; a bare
    // volume, as below, becomes the root of its drive.
    EXPECT_EQ(path, "D:\\CCDATA\\");
    EXPECT_EQ(platform::hostPath("D:\\CCDATA\\"), drive.host("server2/VOL1/CCDATA").string());

    std::string root = "\\\\SERVER2\\VOL1\\";
    ASSERT_EQ(mapNetworkDrive(hold.gatewayDrive, root).outcome, MapOutcome::Mapped);
    EXPECT_EQ(root, "E:\\");

    std::string local = "F:\\CCDATA\\";
    // A slot outside the hold, so that the two attempts below cannot disturb the drives to be
    // released.
    int slot = 0;
    EXPECT_EQ(mapNetworkDrive(slot, local).outcome, MapOutcome::NotNetworkPath);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(local, "F:\\CCDATA\\");

    std::string unknown = "\\\\SERVER2\\NOVOL\\X\\";
    MapResult failed = mapNetworkDrive(slot, unknown);
    EXPECT_EQ(failed.outcome, MapOutcome::MapFailed);
    // D and E are mapped by now and F is the test's own drive, so G is the letter tried. The
    // result names it even though the slot stays 0, which lets a caller put it into a message.
    EXPECT_EQ(failed.driveLetter, 'G');
    EXPECT_EQ(slot, 0);

    releaseNetwork(hold);
    EXPECT_EQ(hold.databaseDrive, 0);
    EXPECT_EQ(hold.gatewayDrive, 0);
    EXPECT_EQ(platform::driveKind(4), platform::DriveKind::Invalid);
    EXPECT_EQ(platform::driveKind(5), platform::DriveKind::Invalid);
}

TEST_F(NetworkAccessTest, ShareThatCannotBeRedirectedIsMappedThroughADirectoryHandle) {
    // SERVER2 has no volume SYS: the redirection fails, and the directory
    // handle takes SYS:CCDATA on the preferred server (SERVER1).
    std::filesystem::create_directories(drive.host("server1/SYS/CCDATA"));
    NetworkHold hold;
    std::string path = "\\\\SERVER2\\SYS\\CCDATA\\";
    ASSERT_EQ(mapNetworkDrive(hold.databaseDrive, path).outcome, MapOutcome::Mapped);
    EXPECT_EQ(path, "D:\\CCDATA\\");
    EXPECT_EQ(platform::hostPath("D:\\CCDATA\\"), drive.host("server1/SYS/CCDATA").string());
    // A handle other than 0 shows that the second way was taken. The release has to free it along
    // with the drive letter.
    EXPECT_NE(platform::directoryHandleOfDrive(4), 0);
    releaseNetwork(hold);
    EXPECT_EQ(platform::directoryHandleOfDrive(4), 0);
    EXPECT_EQ(platform::driveKind(4), platform::DriveKind::Invalid);
}

// The list takes every letter from C to Z. That A: and B: are not in it makes no difference: they
// are not offered for mapping.
TEST_F(NetworkAccessTest, NoFreeDrive) {
    std::string drives = "C=/";
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
        drives += std::string(",") + letter + "=" + drive.host().string();
    }
    ::setenv("ZV_DRIVES", drives.c_str(), 1);
    // The new ZV_DRIVES counts only after the drive table is reset.
    platform::resetDrivesForTesting();
    int slot = 0;
    std::string path = "\\\\SERVER2\\VOL1\\CCDATA\\";
    EXPECT_EQ(mapNetworkDrive(slot, path).outcome, MapOutcome::NoFreeDrive);
    // Callers may go on using the path after a failure, so it must come back unchanged.
    EXPECT_EQ(path, "\\\\SERVER2\\VOL1\\CCDATA\\");
}

}  // namespace
}  // namespace zv::common
