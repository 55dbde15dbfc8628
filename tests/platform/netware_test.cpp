// The network file and the NetWare and DOS network services played from it.
#include "platform/netware.h"

#include <stdlib.h>

#include "tests/platform/platform_test_site.h"

using namespace zv::platform;

// Sets up two host directory trees as the servers: SERVER1 has the share SYS and SERVER2 has VOL1
// with a directory CCDATA. Tests start logged in to SERVER1, and rewrite the network file when
// they need another state.
class NetWareTest : public PlatformSite {
  protected:
    // The base SetUp must run first, because it sets `root`, below which everything here is
    // created.
    void SetUp() override {
        PlatformSite::SetUp();
        makeDirectory("s1/SYS");
        makeDirectory("s2/VOL1/CCDATA");
        writeNetworkFile("login server1\n");
    }
    void writeNetworkFile(const std::string& extra) {
        makeFile("NETWORK",
                 "# the test network\n"
                 "server SERVER1 " +
                     root +
                     "/s1\n"
                     "server SERVER2 s2   # relative to this file\n"
                     "\n"
                     "user SERVER2 ADMIN secret\n" +
                     extra);
        ::setenv("ZV_NETWORK", (root + "/NETWORK").c_str(), 1);
        // The reset follows the file and the variable, so that the next question is answered from
        // the new text and not from what an earlier one left in memory.
        resetNetworkForTesting();
    }
};

TEST_F(NetWareTest, BadLinesAreReportedOnceWithTheirNumbersAndIgnored) {
    writeNetworkFile("server BROKEN " + root +
                     "/missing\n"                 // line 6
                     "user NOSUCH BOB hidden1\n"  // 7
                     "user SERVER2 ONLYNAME\n"    // 8
                     "frobnicate x\n"             // 9
                     "server\n"                   // 10
                     "login SERVER1\n"            // 11
                     "login SERVER2 hidden2\n");  // 12
    std::vector<std::string> problems = networkFileProblems();
    ASSERT_EQ(problems.size(), 6u);
    const char* lines[] = {"6", "7", "8", "9", "10", "12"};
    for (std::size_t i = 0; i < problems.size(); ++i) {
        // With 0 as its start position, rfind can match only at the very beginning, so the message
        // has to open with this text.
        EXPECT_EQ(problems[i].rfind(std::string("network file line ") + lines[i] + ": ", 0), 0u)
            << problems[i];
        // The passwords in the file are hidden1, hidden2 and secret; no message may quote them
        // back.
        EXPECT_EQ(problems[i].find("hidden"), std::string::npos) << problems[i];
        EXPECT_EQ(problems[i].find("secret"), std::string::npos) << problems[i];
    }
    // Asking again gives the same list: reading it neither empties it nor adds the problems a
    // second time.
    EXPECT_EQ(networkFileProblems(), problems);
    EXPECT_EQ(connectionNumber(), 1);  // the good login line still counts
    EXPECT_EQ(hostDirectoryOfShare("BROKEN", "SYS"), std::nullopt);
}

TEST_F(NetWareTest, ShellIsLoadedWithALoginLineAndWithoutNONETWARE) {
    EXPECT_TRUE(networkFileProblems().empty());
    EXPECT_EQ(connectionNumber(), 1);
    EXPECT_NE(binderyAccessLevel(), 0xFB);
    EXPECT_EQ(preferredConnection(), 1);

    ::setenv("NONETWARE", "1", 1);
    resetNetworkForTesting();
    EXPECT_EQ(connectionNumber(), 0);
    EXPECT_EQ(binderyAccessLevel(), 0xFB);
    int connection = 0;
    // SERVER2 is still in the network file here, so it is the unloaded shell that makes the attach
    // fail.
    EXPECT_NE(attachToFileServer("SERVER2", &connection), 0);
    ::unsetenv("NONETWARE");

    writeNetworkFile("");
    EXPECT_EQ(connectionNumber(), 0);
    EXPECT_EQ(binderyAccessLevel(), 0xFB);

    ::unsetenv("ZV_NETWORK");
    resetNetworkForTesting();
    EXPECT_EQ(connectionNumber(), 0);
    EXPECT_TRUE(networkFileProblems().empty());
}

TEST_F(NetWareTest, AttachLoginLogoutDetach) {
    int connection = 0;
    EXPECT_EQ(attachToFileServer("server1", &connection), 0xF8);  // the default server
    // An unknown server must give a code other than 0xF8, which stands for a server that already
    // has a connection.
    int unknown = attachToFileServer("NOSUCH", &connection);
    EXPECT_NE(unknown, 0);
    EXPECT_NE(unknown, 0xF8);

    ASSERT_EQ(attachToFileServer("SERVER2", &connection), 0);
    EXPECT_GT(connection, 1);
    int again = 0;
    EXPECT_EQ(attachToFileServer("Server2", &again), 0xF8);
    EXPECT_EQ(fileServerMajorVersion(connection), 3);
    EXPECT_EQ(fileServerMajorVersion(77), std::nullopt);
    EXPECT_NE(loginToFileServer(connection, "ADMIN", "wrong", true), 0);
    EXPECT_NE(loginToFileServer(connection, "OTHER", "secret", true), 0);
    // Name and password both match without regard to letter case: the file has ADMIN and secret.
    EXPECT_EQ(loginToFileServer(connection, "admin", "SECRET", true), 0);
    EXPECT_NE(loginToFileServer(1, "ADMIN", "secret", false), 0);  // no account on SERVER1
    logoutFromFileServer(connection);
    detachFromFileServer(connection);
    // After the detach the number is dead, and the next attach gives 0 again instead of 0xF8.
    EXPECT_EQ(fileServerMajorVersion(connection), std::nullopt);
    EXPECT_EQ(attachToFileServer("SERVER2", &again), 0);
}

TEST_F(NetWareTest, RedirectionMapsASharePathsAndChildrenSeeIt) {
    ::setenv("NONETWARE", "1", 1);  // redirection works without the shell
    resetNetworkForTesting();
    // Drives are numbered from 1 for A:, so 11 is K: and 6 is F:. The refused calls come first and
    // must leave K: free for the one that succeeds.
    EXPECT_FALSE(redirectDrive(11, "\\\\SERVER2\\NOVOL"));
    EXPECT_FALSE(redirectDrive(11, "\\\\NOSUCH\\VOL1"));
    EXPECT_FALSE(redirectDrive(6, "\\\\SERVER2\\VOL1"));  // F: is taken
    EXPECT_FALSE(redirectDrive(1, "\\\\SERVER2\\VOL1"));
    ASSERT_TRUE(redirectDrive(11, "\\\\server2\\vol1"));
    EXPECT_FALSE(redirectDrive(11, "\\\\SERVER1\\SYS"));

    EXPECT_EQ(driveKind(11), DriveKind::Remote);
    EXPECT_EQ(hostPath("K:\\ccdata\\X"), root + "/s2/VOL1/CCDATA/X");
    EXPECT_EQ(canonicalPath("k:\\ccdata"), "\\\\SERVER2\\VOL1\\CCDATA");
    EXPECT_EQ(drivesEnvironment(), "C=/,F=" + root + ",K=" + root + "/s2/VOL1");
    // The first `..` leaves CCDATA for the share's root; the other two have nowhere to go and stay
    // there, so y lands directly in VOL1.
    EXPECT_EQ(hostPath("\\\\Server2\\Vol1\\CCDATA\\..\\..\\..\\y"), root + "/s2/VOL1/y");
    EXPECT_EQ(canonicalPath("\\\\server2\\vol1\\ccdata"), "\\\\SERVER2\\VOL1\\CCDATA");

    EXPECT_TRUE(cancelRedirection(11));
    EXPECT_FALSE(cancelRedirection(11));
    EXPECT_EQ(driveKind(11), DriveKind::Invalid);
    EXPECT_EQ(drivesEnvironment(), "C=/,F=" + root);
}

TEST_F(NetWareTest, DirectoryHandlesMapTheSharesOfThePreferredServer) {
    int connection = 0;
    ASSERT_EQ(attachToFileServer("SERVER2", &connection), 0);
    EXPECT_NE(allocatePermanentDirectoryHandle(12, "VOL1:CCDATA"), 0);  // SERVER1 has no VOL1
    // A volume name is looked up on the preferred connection, so the same drive and path can
    // succeed only after this switch.
    setPreferredConnection(connection);
    EXPECT_NE(allocatePermanentDirectoryHandle(12, "NOVOL:CCDATA"), 0);
    EXPECT_NE(allocatePermanentDirectoryHandle(12, "VOL1:MISSING"), 0);
    EXPECT_EQ(driveKind(12), DriveKind::Invalid);
    ASSERT_EQ(allocatePermanentDirectoryHandle(12, "VOL1:CCDATA"), 0);
    // Switching back shows that the mapping made above stays on SERVER2 whichever server is
    // preferred later.
    setPreferredConnection(1);

    int handle = directoryHandleOfDrive(12);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(directoryHandleOfDrive(13), 0);
    EXPECT_EQ(driveKind(12), DriveKind::Remote);
    // The directory in the handle's path becomes the drive's current directory, while the drive's
    // root remains the volume: `L:\` is VOL1, not CCDATA.
    EXPECT_EQ(currentDirectory(12), "L:\\CCDATA");
    EXPECT_EQ(hostPath("L:\\"), root + "/s2/VOL1");
    EXPECT_FALSE(cancelRedirection(12));  // a shell mapping, not a DOS redirection
    freeDirectoryHandle(handle);
    EXPECT_EQ(driveKind(12), DriveKind::Invalid);
    EXPECT_EQ(directoryHandleOfDrive(12), 0);
}
