// Server attach and drive mapping for a cc:Mail database (or a gateway
// directory) on a NetWare server: attach and log in when a NetWare user is
// configured, map a free drive letter to a network path and rewrite the path
// to drive form, and undo it all at exit. Both programs use these; each turns
// the outcomes into its own messages, waits and exits.
#pragma once

#include <string>

namespace zv::common {

// What one program holds on the network: the connection it attached and
// logged into (0 when none) and the drives it mapped (1 = A: .. 26 = Z:, 0 = none).
struct NetworkHold {
    int serverConnection = 0;
    int databaseDrive = 0;
    int gatewayDrive = 0;
};

// A network path: "\\SERVER\VOLUME\..." (the NetWare form becomes one when normalised).
bool isNetworkPath(const std::string& path);

// False when NONETWARE is set; otherwise true when the workstation has a
// connection and the bindery access level is not 0xFB.
bool netWareShellPresent();

// The server of a network path ("\\SERVER\VOL\DIR\" or "SERVER/VOL:DIR"),
// empty when NetWare is not present or the path is not a network path.
std::string serverOfPath(const std::string& path);

enum class AttachOutcome {
    NothingDone,  // no server or no account given, or the attach itself failed
    Attached,     // logged in; hold.serverConnection is the new connection
    LoginFailed,  // the attach worked, the login did not (detached again)
};
// Attaches to the server and logs in as the user. The caller reports a
// failed login (server and user only: never the password).
AttachOutcome attachDatabaseServer(NetworkHold& hold, const std::string& server,
                                   const std::string& user, const std::string& password);

enum class MapOutcome {
    NotNetworkPath,  // nothing to do; the slot stays 0
    Mapped,          // the slot holds the drive, the path is in drive form
    NoFreeDrive,     // every letter A: to Z: is taken
    MapFailed,       // neither redirection nor a directory handle worked
};
struct MapResult {
    MapOutcome outcome = MapOutcome::NotNetworkPath;
    char driveLetter = 0;  // the letter tried, for MapFailed's message
};
// Maps the first free drive letter to the share of a network path
// (\\SERVER\VOLUME\...), and rewrites the path to that drive's current
// directory (normalised, one trailing backslash).
MapResult mapNetworkDrive(int& driveSlot, std::string& path);
// Releases a mapping made by mapNetworkDrive and sets the slot to 0.
void unmapNetworkDrive(int& driveSlot);

// The exit clean-up: the database drive, then the gateway drive, then the
// server connection (logged out, detached). Failures are ignored.
void releaseNetwork(NetworkHold& hold);

}  // namespace zv::common
