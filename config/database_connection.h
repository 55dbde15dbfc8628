// The cc:Mail database's place on the network: the canonical form of a path
// (as stored in cc:Mail-Path) and the attach and login to the database's
// server, at the console during installation or from the settings form.
#pragma once

#include <string>

#include "config/config_session.h"

namespace zv::config {

// The fully resolved name of a path: a bare drive "X:" is first extended in
// place to "X:.\"; a path on a network drive comes out as its UNC path; the
// result is normalised and upper case, with one trailing backslash.
std::string canonicalPath(std::string& path);

enum class ConnectMode { Console, Form };

enum class ConnectOutcome {
    NothingDone,      // no server, or neither user nor password given
    LoggedIn,         // attached and logged in: session.loginConnection holds it
    AlreadyAttached,  // the workstation was attached already (form mode: password verified)
    AttachFailed,     // the server could not be attached
    LoginFailed,      // attached, but the login (or the form's verification) failed
};

// Attaches to the server of `path` and logs in as the user, after releasing
// the database drive and the login connection the session held. At the
// console a failed login prints "Error attaching to server %s as User %s.\n"
// and clears session.databasePath; in form mode the caller shows the message
// (formConnectMessage).
ConnectOutcome connectDatabaseServer(ConfigSession& session, ConnectMode mode,
                                     const std::string& path, const std::string& user,
                                     const std::string& password);

// The form's message for an outcome: "Invalid NetWare User or Password",
// "Unable to attach to file server", or empty when the form may go on.
std::string formConnectMessage(ConnectOutcome outcome);

// Logs the user in on an attached connection, made the preferred one for the
// login only; the password goes encrypted unless the server is older than
// 3.x. 0 when logged in, else the NetWare error.
int logInOnConnection(int connection, const std::string& user, const std::string& password);

// Releases the database drive and the login connection (logged out, detached).
void releaseDatabaseServer(ConfigSession& session);

}  // namespace zv::config
