// The NetWare shell and DOS network services, played from the network file.
// The file is read once per process at first use. Connections, logins,
// redirections and directory handles live in this process only; drives they
// map join the drive table (drives.h) so paths and child programs see them.
#include "platform/netware.h"

#include <sys/stat.h>

#include <map>
#include <set>

#include "platform/ascii_case.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/host_name_match.h"
#include "platform/network_file.h"

namespace zv::platform {

namespace {

// Plays the NetWare shell and DOS share calls from one lazily loaded Network record. The record
// pairs the parsed network file with this process's connections, the drives it redirected and its
// directory handles. Shell requests pick a connection, the preferred one or else number 1, and
// match its server name against the file's accounts. Share requests turn server and volume into a
// host directory, then enter it in the drive table. A drive has to be in that table before its
// current directory can be set, and failed calls undo what they added.
constexpr int kAlreadyAttached = 0xF8;
constexpr int kNoFreeConnection = 0xF9;
constexpr int kUnknownServer = 0xFC;
constexpr int kNoShell = 0xFF;
constexpr int kLoginRefused = 0xFF;
constexpr int kNoSuchVolume = 0x98;
constexpr int kInvalidPath = 0x9C;
constexpr int kNoUsableNetWare = 0xFB;
constexpr int kLoggedInAccessLevel = 0x33;
constexpr int kMaxConnections = 8;
constexpr int kDefaultConnection = 1;

struct Connection {
    std::string server;
    bool loggedIn = false;
};

// Redirected drives and handle drives are kept in separate collections, so cancelRedirection does
// not touch a drive that came from a directory handle. Connection numbers run from 1 to 8, which
// leaves 0 in `preferred` to mean that none is chosen.
struct Network {
    NetworkFile file;
    bool shellLoaded = false;
    std::map<int, Connection> connections;
    int preferred = 0;
    std::set<int> redirectedDrives;
    std::map<int, int> handleDrives;  // directory handle -> drive
    int nextHandle = 1;
};

Network loadNetwork() {
    Network network;
    if (std::optional<std::string> path = environmentValue("ZV_NETWORK"); path && !path->empty()) {
        network.file = readNetworkFile(*path);
    }
    // Only the presence of NONETWARE counts, not its value. Without a network file loginServer
    // stays empty, so the shell is not loaded either.
    network.shellLoaded =
        !environmentValue("NONETWARE").has_value() && !network.file.loginServer.empty();
    if (network.shellLoaded) {
        network.connections[kDefaultConnection] = Connection{network.file.loginServer, true};
        network.preferred = kDefaultConnection;
    }
    return network;
}

// The static is filled on the first call from any service, so later changes to the environment or
// the file have no effect until resetNetworkForTesting.
Network& network() {
    static Network instance = loadNetwork();
    return instance;
}

// The pointer leads into the server list of the current Network and dangles once
// resetNetworkForTesting replaces it.
const NetworkServer* findServer(const std::string& name) {
    for (const NetworkServer& server : network().file.servers) {
        if (equalsIgnoreCaseAscii(server.name, name)) {
            return &server;
        }
    }
    return nullptr;
}

// The server that shell requests without a connection go to.
const Connection* requestConnection() {
    Network& net = network();
    // `preferred` may be 0 or a number nobody is attached on; both fall back to connection 1. When
    // that one was detached too, the result is null, even with the shell loaded.
    auto found = net.connections.find(net.preferred);
    if (found == net.connections.end()) {
        found = net.connections.find(kDefaultConnection);
    }
    return found == net.connections.end() ? nullptr : &found->second;
}

bool isHostDirectory(const std::string& host) {
    struct stat info {};
    return ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

std::vector<std::string> networkFileProblems() {
    return network().file.problems;
}

int connectionNumber() {
    return network().shellLoaded ? kDefaultConnection : 0;
}

int binderyAccessLevel() {
    return network().shellLoaded ? kLoggedInAccessLevel : kNoUsableNetWare;
}

int preferredConnection() {
    return network().preferred;
}

// The number is stored unchecked; requestConnection copes with one that has no connection.
void setPreferredConnection(int connection) {
    network().preferred = connection;
}

int attachToFileServer(const std::string& server, int* connection) {
    Network& net = network();
    if (!net.shellLoaded) {
        return kNoShell;
    }
    const NetworkServer* known = findServer(server);
    if (known == nullptr) {
        return kUnknownServer;
    }
    // Looks for an existing attachment before handing out a number, so a server holds at most one
    // connection. The known server's own spelling is compared and stored.
    for (const auto& [number, attached] : net.connections) {
        if (equalsIgnoreCaseAscii(attached.server, known->name)) {
            if (connection != nullptr) {
                *connection = number;
            }
            return kAlreadyAttached;
        }
    }
    // Takes the lowest free number: with 1, 2 and 3 in use and 2 detached, the next attachment
    // gets 2. A new connection starts logged out. When all eight are taken, *connection is left as
    // it was.
    for (int number = kDefaultConnection; number <= kMaxConnections; ++number) {
        if (net.connections.count(number) == 0) {
            net.connections[number] = Connection{known->name, false};
            if (connection != nullptr) {
                *connection = number;
            }
            return 0;
        }
    }
    return kNoFreeConnection;
}

std::optional<int> fileServerMajorVersion(int connection) {
    if (network().connections.count(connection) == 0) {
        return std::nullopt;
    }
    return 3;
}

// The account must belong to the server behind this connection; the same user name on another
// server does not match. An unattached number and a wrong password give the same code, and a
// refused login leaves an earlier one in force.
int loginToFileServer(int connection, const std::string& user, const std::string& password,
                      bool /*encrypted*/) {
    Network& net = network();
    auto found = net.connections.find(connection);
    if (found == net.connections.end()) {
        return kLoginRefused;
    }
    for (const NetworkUser& account : net.file.users) {
        if (equalsIgnoreCaseAscii(account.server, found->second.server) &&
            equalsIgnoreCaseAscii(account.name, user) &&
            equalsIgnoreCaseAscii(account.password, password)) {
            found->second.loggedIn = true;
            return 0;
        }
    }
    return kLoginRefused;
}

int verifyBinderyObjectPassword(const std::string& user, const std::string& password) {
    const Connection* connection = requestConnection();
    if (connection == nullptr) {
        return kLoginRefused;
    }
    for (const NetworkUser& account : network().file.users) {
        if (equalsIgnoreCaseAscii(account.server, connection->server) &&
            equalsIgnoreCaseAscii(account.name, user) &&
            equalsIgnoreCaseAscii(account.password, password)) {
            return 0;
        }
    }
    return kLoginRefused;
}

// Keeps the connection and its number, so the same number can log in again; detachFromFileServer
// is what frees it.
void logoutFromFileServer(int connection) {
    auto found = network().connections.find(connection);
    if (found != network().connections.end()) {
        found->second.loggedIn = false;
    }
}

void detachFromFileServer(int connection) {
    Network& net = network();
    net.connections.erase(connection);
    // The number may be handed to another server later, so it must not stay preferred.
    if (net.preferred == connection) {
        net.preferred = 0;
    }
}

bool redirectDrive(int drive, const std::string& share) {
    // Five characters is the shortest share, as in \\A\B. The letter must be unused, so an
    // existing drive is never replaced.
    if (share.size() < 5 || share[0] != '\\' || share[1] != '\\' ||
        driveKind(drive) != DriveKind::Invalid) {
        return false;
    }
    std::string rest = share.substr(2);
    while (!rest.empty() && isSeparator(rest.back())) {
        rest.pop_back();
    }
    std::size_t cut = rest.find_first_of("\\/");
    if (cut == std::string::npos || cut == 0) {
        return false;
    }
    std::string server = rest.substr(0, cut);
    std::string volume = rest.substr(cut + 1);
    if (volume.empty() || volume.find_first_of("\\/") != std::string::npos) {
        return false;
    }
    std::optional<std::string> host = hostDirectoryOfShare(server, volume);
    if (!host || !addRedirectedDrive(drive, *host,
                                     "\\\\" + upperAscii(server) + "\\" + upperAscii(volume))) {
        return false;
    }
    // Recorded only after the drive table took the drive, so the set holds no drive that failed to
    // map.
    network().redirectedDrives.insert(drive);
    return true;
}

bool cancelRedirection(int drive) {
    Network& net = network();
    // The erase doubles as the test whether redirectDrive made this drive; others are left alone.
    if (net.redirectedDrives.erase(drive) == 0) {
        return false;
    }
    (void)removeRedirectedDrive(drive);  // false only when the table entry is gone already
    return true;
}

int allocatePermanentDirectoryHandle(int drive, const std::string& volumePath) {
    Network& net = network();
    const Connection* connection = requestConnection();
    if (!net.shellLoaded || connection == nullptr) {
        return kNoShell;
    }
    // For drive K, SYS:PUBLIC\BIN splits into volume SYS and path PUBLIC\BIN, and the directory
    // becomes K:\PUBLIC\BIN. SYS: alone gives the root K:\.
    std::size_t colon = volumePath.find(':');
    if (colon == std::string::npos || colon == 0) {
        return kNoSuchVolume;
    }
    std::string volume = volumePath.substr(0, colon);
    std::string path = volumePath.substr(colon + 1);
    std::optional<std::string> host = hostDirectoryOfShare(connection->server, volume);
    if (!host) {
        return kNoSuchVolume;
    }
    if (driveKind(drive) != DriveKind::Invalid ||
        !addRedirectedDrive(drive, *host,
                            "\\\\" + upperAscii(connection->server) + "\\" + upperAscii(volume))) {
        return kInvalidPath;
    }
    // The drive's root is the volume; the handle's directory is its current one.
    std::string directory = std::string(1, driveLetter(drive)) + ":\\" + path;
    // The path is resolved through the new drive, so this can only follow the mapping. On failure
    // the mapping is taken back, leaving the letter free for another try.
    if (!changeDirectory(directory)) {
        (void)removeRedirectedDrive(drive);  // added just above
        return kInvalidPath;
    }
    // Handles count up from 1 and are not reused after being freed, so directoryHandleOfDrive can
    // return 0 for none.
    int handle = net.nextHandle++;
    net.handleDrives[handle] = drive;
    return 0;
}

int directoryHandleOfDrive(int drive) {
    for (const auto& [handle, mapped] : network().handleDrives) {
        if (mapped == drive) {
            return handle;
        }
    }
    return 0;
}

// Releases the drive letter along with the handle; an unknown handle is ignored.
void freeDirectoryHandle(int handle) {
    Network& net = network();
    auto found = net.handleDrives.find(handle);
    if (found == net.handleDrives.end()) {
        return;
    }
    (void)removeRedirectedDrive(found->second);  // as in cancelRedirection
    net.handleDrives.erase(found);
}

std::optional<std::string> hostDirectoryOfShare(const std::string& server,
                                                const std::string& volume) {
    const NetworkServer* known = findServer(server);
    // Refusing dots and separators keeps the result a direct subdirectory of the server's
    // directory.
    if (known == nullptr || volume.empty() || volume == "." || volume == ".." ||
        volume.find_first_of("\\/") != std::string::npos) {
        return std::nullopt;
    }
    std::string base = known->directory;
    if (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    // A base of / becomes an empty prefix so that joining gives /SYS, not //SYS; /srv/nw/ has
    // already lost its slash above.
    std::string prefix = base == "/" ? "" : base;
    // An exact spelling wins and saves reading the directory.
    if (isHostDirectory(prefix + "/" + volume)) {
        return prefix + "/" + volume;
    }
    // The filter passes over plain files: asked for sys, with a file SYS and a directory Sys, it
    // yields Sys.
    std::optional<std::string> best = firstEntryIgnoringCase(
        base, volume,
        [&prefix](const std::string& name) { return isHostDirectory(prefix + "/" + name); });
    if (!best) {
        return std::nullopt;
    }
    return prefix + "/" + *best;
}

void resetNetworkForTesting() {
    // Drives are unmapped while the old record still lists them; after the reload nothing here
    // would know which ones to remove.
    Network& net = network();
    for (int drive : net.redirectedDrives) {
        (void)removeRedirectedDrive(drive);  // as in cancelRedirection
    }
    for (const auto& [handle, drive] : net.handleDrives) {
        (void)removeRedirectedDrive(drive);
    }
    net = loadNetwork();
}

}  // namespace zv::platform
