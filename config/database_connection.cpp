// Canonical database paths and the database server's attach and login. The
// preferred connection is switched only for the login and restored at once.
// Passwords go to the NetWare services only.
#include "config/database_connection.h"

#include <optional>

#include "common/network_access.h"
#include "common/path_rules.h"
#include "config/console_input.h"
#include "platform/ascii_case.h"
#include "platform/drives.h"
#include "platform/netware.h"

namespace zv::config {

namespace {
// The attach result for a server this workstation is already attached to. connectDatabaseServer
// handles it apart from the real failures, because the connection number is still used to check
// the password.
constexpr int kAlreadyAttached = 0xF8;
}

std::string canonicalPath(std::string& path) {
    // A bare "F:" becomes "F:.\" in the caller's own string too, since the path is taken by
    // reference.
    if (path.size() == 2 && path[1] == ':') {
        path += ".\\";
    }
    std::optional<std::string> trueName = platform::canonicalPath(path);
    std::string result = trueName && !trueName->empty() ? *trueName : path;
    // A resolved name such as "F:\\SRV\VOL\" loses its first two characters and becomes
    // "\\SRV\VOL\". A local "C:\DATA" has no backslash at index 3 and keeps its drive.
    if (result.size() >= 4 && result[1] == ':' && result[2] == '\\' && result[3] == '\\') {
        result = result.substr(2);
    }
    return platform::upperAscii(common::normalisePath(result));
}

int logInOnConnection(int connection, const std::string& user, const std::string& password) {
    int preferred = platform::preferredConnection();
    platform::setPreferredConnection(connection);
    std::optional<int> major = platform::fileServerMajorVersion(connection);
    // An unknown server version counts as new enough, so the password is sent unencrypted only
    // when the version is known to be below 3.
    int login = platform::loginToFileServer(connection, user, password, !major || *major >= 3);
    platform::setPreferredConnection(preferred);
    return login;
}

void releaseDatabaseServer(ConfigSession& session) {
    common::unmapNetworkDrive(session.databaseDrive);
    // Zero means no login is held, so a second call finds nothing to log out.
    if (session.loginConnection != 0) {
        platform::logoutFromFileServer(session.loginConnection);
        platform::detachFromFileServer(session.loginConnection);
        session.loginConnection = 0;
    }
}

ConnectOutcome connectDatabaseServer(ConfigSession& session, ConnectMode mode,
                                     const std::string& path, const std::string& user,
                                     const std::string& password) {
    std::string server = serverOfSessionPath(session, path);
    // A user without a password, or the reverse, still goes on to the attach. Returning here,
    // before the release, leaves the session's present drive and login untouched.
    if (server.empty() || (user.empty() && password.empty())) {
        return ConnectOutcome::NothingDone;
    }
    releaseDatabaseServer(session);
    int connection = 0;
    int attach = platform::attachToFileServer(server, &connection);
    // The existing connection is not stored in session.loginConnection, so releaseDatabaseServer
    // will not log out or detach an attachment that was made elsewhere.
    if (attach == kAlreadyAttached) {
        if (mode == ConnectMode::Console) {
            return ConnectOutcome::AlreadyAttached;
        }
        int preferred = platform::preferredConnection();
        // The password check takes no connection argument, so the server to ask has to be the
        // preferred one while it runs.
        platform::setPreferredConnection(connection);
        int verified = platform::verifyBinderyObjectPassword(user, password);
        platform::setPreferredConnection(preferred);
        return verified == 0 ? ConnectOutcome::AlreadyAttached : ConnectOutcome::LoginFailed;
    }
    if (attach != 0) {
        return ConnectOutcome::AttachFailed;
    }
    if (logInOnConnection(connection, user, password) != 0) {
        // This attach was made here and is not yet recorded in the session, so it must be undone
        // here or nothing would detach it later.
        platform::detachFromFileServer(connection);
        if (mode == ConnectMode::Console) {
            consoleOut("Error attaching to server " + server + " as User " + user + ".\n");
            session.databasePath.clear();
        }
        return ConnectOutcome::LoginFailed;
    }
    session.loginConnection = connection;
    return ConnectOutcome::LoggedIn;
}

std::string formConnectMessage(ConnectOutcome outcome) {
    switch (outcome) {
        case ConnectOutcome::LoginFailed:
            return "Invalid NetWare User or Password";
        case ConnectOutcome::AttachFailed:
            return "Unable to attach to file server";
        // Every outcome without a message comes out as the empty text, which checkForm takes as
        // leave to go on.
        default:
            return "";
    }
}

}  // namespace zv::config
