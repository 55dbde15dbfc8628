// The NetWare shell and the DOS network services, played from the network
// file that ZV_NETWORK names (server, user and login lines). The shell is
// loaded when NONETWARE is not set and the file has a login line; that server
// is the default, connection number 1. UNC shares resolve to
// <server directory>/<VOLUME> whether or not the shell is loaded.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zv::platform {

// Problems found in the network file, each bad line once with its line
// number ("network file line 3: ..."); read once per process.
std::vector<std::string> networkFileProblems();

// DOS function DCh: non-zero when the workstation is attached to a server.
int connectionNumber();
// Shell request E3h/46h: 0xFB when there is no usable NetWare.
int binderyAccessLevel();
int preferredConnection();
void setPreferredConnection(int connection);

// F1h/00h: 0 and a new connection number; 0xF8 when already attached (the
// existing connection's number is stored); another code when the server is
// unknown or the shell is not loaded.
[[nodiscard]] int attachToFileServer(const std::string& server, int* connection);
// E3h/11h: the server's NetWare major version, none when the request fails.
std::optional<int> fileServerMajorVersion(int connection);
// Log in as a user (names and passwords compared without regard to case):
// 0 when logged in.
[[nodiscard]] int loginToFileServer(int connection, const std::string& user,
                                    const std::string& password, bool encrypted);
// E3h/4Ah: checks a user's password against the bindery of the preferred
// connection's server, without logging in: 0 when it matches.
[[nodiscard]] int verifyBinderyObjectPassword(const std::string& user, const std::string& password);
void logoutFromFileServer(int connection);
void detachFromFileServer(int connection);

// DOS 5F03h: redirects drive ("K") to a share ("\\SERVER\VOL"); false when
// the share does not exist or the letter is taken.
[[nodiscard]] bool redirectDrive(int drive, const std::string& share);
// DOS 5F04h.
[[nodiscard]] bool cancelRedirection(int drive);
// E2h/12h: a permanent directory handle for a drive and "VOLUME:PATH";
// completion code 0 on success.
[[nodiscard]] int allocatePermanentDirectoryHandle(int drive, const std::string& volumePath);
// E9h/00h: the drive's directory handle, 0 when none; E2h/14h frees one.
int directoryHandleOfDrive(int drive);
void freeDirectoryHandle(int handle);

// The host directory of a share "\\SERVER\VOLUME", none when unknown.
std::optional<std::string> hostDirectoryOfShare(const std::string& server,
                                                const std::string& volume);

// Forgets every attachment, login and handle and re-reads the file; for unit tests.
void resetNetworkForTesting();

}  // namespace zv::platform
