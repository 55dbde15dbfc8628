// The database server's attach and login at the console and from the
// settings form: a new server, the server already attached, an unknown
// server, a wrong password, no account, NetWare off; the login connection
// held, and a password never printed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/config_session.h"
#include "config/database_connection.h"
#include "platform/netware.h"
#include "tests/common/temp_drive.h"

namespace zv::config {
namespace {

// Drives connectDatabaseServer against a network described by a text file, with two servers whose
// volumes are directories on the temporary drive. The workstation starts out logged in to SERVER1
// only, so SERVER2 serves for new logins. Each call reports a ConnectOutcome and leaves its traces
// in the session, where loginConnection is nonzero only for a login the session itself holds.
// Network state outlives a single call, so the order of resets, logins and releases decides what
// the next call finds.
class DatabaseServer : public ::testing::Test {
  protected:
    void SetUp() override {
        // Writing a file creates its parent directories, which is how the SYS volume comes to
        // exist.
        drive_.write("net/server1/SYS/.keep", "");
        drive_.write("net/server2/VOL1/CCDATA/CLANDATA", "");
        // Passwords are stored here in mixed case while some rows below type them in lower case,
        // so a login must match them without regard to case.
        drive_.write("net/network", "server SERVER1 " + drive_.host("net/server1").string() +
                                        "\nserver SERVER2 " + drive_.host("net/server2").string() +
                                        "\nuser SERVER1 BOSS Pass1\nuser SERVER2 ADMIN Secret99\n"
                                        "login SERVER1\n");
        ::setenv("ZV_NETWORK", drive_.host("net/network").c_str(), 1);
        ::unsetenv("NONETWARE");
        // Has to follow the file and both environment changes, so that the network set up afresh
        // is the one described here.
        platform::resetNetworkForTesting();
        // With this off, connectDatabaseServer returns NothingDone before any outcome under test
        // can arise.
        session_.netwareOn = true;
    }
    void TearDown() override {
        ::unsetenv("ZV_NETWORK");
        // Runs while drive_ still exists, so the network is dropped before the directories behind
        // its servers are removed.
        platform::resetNetworkForTesting();
    }
    testing::TempDrive drive_;
    ConfigSession session_;
};

TEST_F(DatabaseServer, OutcomesInBothModes) {
    struct Case {
        ConnectMode mode;
        std::string path;
        std::string user;
        std::string password;
        ConnectOutcome outcome;
        std::string message;  // the form's message
    };
    // A server is recognised both in the \\SERVER\VOLUME form and in SERVER/VOLUME:PATH. A
    // drive-letter path names no server, and an empty user gives nothing to log in with, so both
    // end in NothingDone.
    const std::vector<Case> cases = {
        {ConnectMode::Form, "\\\\SERVER2\\VOL1\\CCDATA\\", "admin", "secret99",
         ConnectOutcome::LoggedIn, ""},
        {ConnectMode::Form, "SERVER2/VOL1:CCDATA", "ADMIN", "wrong", ConnectOutcome::LoginFailed,
         "Invalid NetWare User or Password"},
        {ConnectMode::Form, "\\\\SERVER9\\VOL1\\X\\", "ADMIN", "Secret99",
         ConnectOutcome::AttachFailed, "Unable to attach to file server"},
        // The workstation's own server: attached already; the form checks the password.
        {ConnectMode::Form, "\\\\SERVER1\\SYS\\", "BOSS", "pass1", ConnectOutcome::AlreadyAttached,
         ""},
        {ConnectMode::Form, "\\\\SERVER1\\SYS\\", "BOSS", "nope", ConnectOutcome::LoginFailed,
         "Invalid NetWare User or Password"},
        {ConnectMode::Console, "\\\\SERVER1\\SYS\\", "BOSS", "nope",
         ConnectOutcome::AlreadyAttached, ""},
        {ConnectMode::Form, "F:\\CCDATA\\", "ADMIN", "Secret99", ConnectOutcome::NothingDone, ""},
        {ConnectMode::Form, "\\\\SERVER2\\VOL1\\", "", "", ConnectOutcome::NothingDone, ""},
    };
    for (const Case& c : cases) {
        // The first row leaves SERVER2 logged in; without this the later rows would start from
        // that attachment.
        platform::resetNetworkForTesting();
        ConfigSession session;
        session.netwareOn = true;
        ConnectOutcome outcome = connectDatabaseServer(session, c.mode, c.path, c.user, c.password);
        EXPECT_EQ(outcome, c.outcome) << c.path << " " << c.user;
        EXPECT_EQ(formConnectMessage(outcome), c.message) << c.path << " " << c.user;
        // AlreadyAttached leaves the number at 0 even when the form has checked the password: that
        // connection is the workstation's, not one for the session to release.
        EXPECT_EQ(session.loginConnection != 0, outcome == ConnectOutcome::LoggedIn) << c.path;
    }
}

TEST_F(DatabaseServer, ConsoleLoginFailureIsReportedWithoutThePassword) {
    // Set beforehand so that the clearing after the failed login can be seen.
    session_.databasePath = "\\\\SERVER2\\VOL1\\CCDATA\\";
    ::testing::internal::CaptureStdout();
    ConnectOutcome outcome = connectDatabaseServer(session_, ConnectMode::Console,
                                                   session_.databasePath, "ADMIN", "Wrong77");
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(outcome, ConnectOutcome::LoginFailed);
    // Comparing the entire output, not searching in it, also proves that the password appears
    // nowhere.
    EXPECT_EQ(printed, "Error attaching to server SERVER2 as User ADMIN.\n");
    EXPECT_EQ(session_.databasePath, "");
    EXPECT_EQ(session_.loginConnection, 0);
    // Detached again: the next attempt attaches anew and may log in.
    EXPECT_EQ(connectDatabaseServer(session_, ConnectMode::Console, "\\\\SERVER2\\VOL1\\", "ADMIN",
                                    "Secret99"),
              ConnectOutcome::LoggedIn);
}

TEST_F(DatabaseServer, NewLoginReleasesTheOldOneAndNetWareOffDoesNothing) {
    ASSERT_EQ(connectDatabaseServer(session_, ConnectMode::Form, "\\\\SERVER2\\VOL1\\", "ADMIN",
                                    "Secret99"),
              ConnectOutcome::LoggedIn);
    // Kept to compare with the number the second login receives.
    int first = session_.loginConnection;
    // Logged out and detached first, so the same server attaches anew.
    ASSERT_EQ(connectDatabaseServer(session_, ConnectMode::Form, "\\\\SERVER2\\VOL1\\", "ADMIN",
                                    "Secret99"),
              ConnectOutcome::LoggedIn);
    // The same number comes back because the first connection was given up before the new attach.
    // Had it still been held, the outcome would have been AlreadyAttached.
    EXPECT_EQ(session_.loginConnection, first);
    releaseDatabaseServer(session_);
    EXPECT_EQ(session_.loginConnection, 0);

    // Switched off only after the release, so the session holds no login when the same arguments
    // that worked above are tried again.
    session_.netwareOn = false;
    EXPECT_EQ(connectDatabaseServer(session_, ConnectMode::Form, "\\\\SERVER2\\VOL1\\", "ADMIN",
                                    "Secret99"),
              ConnectOutcome::NothingDone);
}

}  // namespace
}  // namespace zv::config
