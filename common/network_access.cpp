// Server attach and drive mapping on the NetWare shell and DOS network
// services of the platform. The preferred connection is switched only for the
// login and restored at once.
#include "common/network_access.h"

#include <cstddef>
#include <optional>

#include "common/fixed_text.h"
#include "common/path_rules.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/netware.h"

namespace zv::common {

namespace {

constexpr int kNoUsableNetWare = 0xFB;
// The limit is applied before normalisePath runs, so the trailing backslash that normalisePath
// appends is not counted in it.
constexpr std::size_t kMaxDirectoryText = 149;

// Tries the drives in ascending order and takes the first whose kind is Invalid. 0 means none is
// free, the same value that marks an empty slot in NetworkHold. Nothing is reserved here: the
// letter is taken only when mapNetworkDrive maps it.
int firstFreeDrive() {
    for (int drive = platform::kFirstDrive; drive <= platform::kLastDrive; ++drive) {
        if (platform::driveKind(drive) == platform::DriveKind::Invalid) {
            return drive;
        }
    }
    return 0;
}

}  // namespace

// Looks only at the two leading backslashes, so a NetWare form such as SERVER/VOL:DIR gives false
// until normalisePath has rewritten it.
bool isNetworkPath(const std::string& path) {
    return path.size() >= 2 && path.compare(0, 2, "\\\\") == 0;
}

bool netWareShellPresent() {
    if (platform::environmentValue("NONETWARE")) {
        return false;
    }
    return platform::connectionNumber() != 0 && platform::binderyAccessLevel() != kNoUsableNetWare;
}

std::string serverOfPath(const std::string& path) {
    if (!netWareShellPresent()) {
        return "";
    }
    // Normalising first lets both forms share one search: SERVER/SYS:MHS becomes
    // \\SERVER\SYS\MHS\, the backslash after the server is at 8, and the 6 characters from 2 give
    // SERVER.
    std::string normalised = normalisePath(path);
    if (!isNetworkPath(normalised)) {
        return "";
    }
    std::size_t end = normalised.find('\\', 2);
    return normalised.substr(2, end == std::string::npos ? std::string::npos : end - 2);
}

AttachOutcome attachDatabaseServer(NetworkHold& hold, const std::string& server,
                                   const std::string& user, const std::string& password) {
    // One of the two is enough for an attempt: a user without a password still logs in with an
    // empty one.
    if (server.empty() || (user.empty() && password.empty())) {
        return AttachOutcome::NothingDone;
    }
    int preferred = platform::preferredConnection();
    int connection = 0;
    if (platform::attachToFileServer(server, &connection) != 0) {
        // Already attached, unknown server or no free connection: go on with
        // whatever connection the workstation has.
        return AttachOutcome::NothingDone;
    }
    platform::setPreferredConnection(connection);
    std::optional<int> majorVersion = platform::fileServerMajorVersion(connection);
    // An unreadable version counts as 3 or later, so only a server known to be older gets an
    // unencrypted login.
    bool encrypted = !majorVersion || *majorVersion >= 3;
    int login = platform::loginToFileServer(connection, user, password, encrypted);
    // Restored before the login result is looked at, so success and failure both leave the earlier
    // preferred connection in place.
    platform::setPreferredConnection(preferred);
    if (login != 0) {
        // The hold is not touched on this path, so releaseNetwork will not log out of a connection
        // that is already detached.
        platform::detachFromFileServer(connection);
        return AttachOutcome::LoginFailed;
    }
    hold.serverConnection = connection;
    return AttachOutcome::Attached;
}

// The path must already be in backslash form, since it is not normalised before the test. Slot and
// path change only when the outcome is Mapped. A drive already in the slot would be overwritten
// without being released, so pass an empty slot.
MapResult mapNetworkDrive(int& driveSlot, std::string& path) {
    MapResult result;
    if (!isNetworkPath(path)) {
        return result;
    }
    int drive = firstFreeDrive();
    if (drive == 0) {
        result.outcome = MapOutcome::NoFreeDrive;
        return result;
    }
    const char letter = platform::driveLetter(drive);
    result.driveLetter = letter;

    std::size_t afterServer = path.find('\\', 2);
    std::size_t afterVolume =
        afterServer == std::string::npos ? std::string::npos : path.find('\\', afterServer + 1);
    std::string share = path.substr(0, afterVolume);
    std::string rest = afterVolume == std::string::npos ? "\\" : path.substr(afterVolume);

    if (!platform::redirectDrive(drive, share)) {
        // Through the shell: "VOLUME:DIR" of the NetWare form of the path.
        std::string volumePath;
        if (afterServer != std::string::npos) {
            volumePath = path.substr(afterServer + 1);
            std::size_t colon = volumePath.find('\\');
            if (colon != std::string::npos) {
                volumePath[colon] = ':';
            }
        }
        if (volumePath.empty() ||
            platform::allocatePermanentDirectoryHandle(drive, volumePath) != 0) {
            result.outcome = MapOutcome::MapFailed;
            return result;
        }
    }
    driveSlot = drive;

    // One backslash must survive: on DOS a bare "F:" means the drive's current directory, while
    // "F:\" is its root.
    while (rest.size() > 1 && rest.back() == '\\') {
        rest.pop_back();
    }
    std::string directory = std::string(1, letter) + ":" + rest;
    // Where the drive then stands is what the path names, the directory or not.
    (void)platform::changeDirectory(directory);
    // The directory is read back because the change may have failed; the requested text serves
    // only when the drive cannot tell where it stands.
    std::optional<std::string> current = platform::currentDirectory(drive);
    path = normalisePath(cutToWidth(current ? *current : directory, kMaxDirectoryText));
    result.outcome = MapOutcome::Mapped;
    return result;
}

void unmapNetworkDrive(int& driveSlot) {
    if (driveSlot == 0) {
        return;
    }
    // Mirrors the two ways mapNetworkDrive maps: a drive without a redirection to cancel is tried
    // as a directory handle. The slot is cleared whatever happens, so a second call does nothing.
    if (!platform::cancelRedirection(driveSlot)) {
        int handle = platform::directoryHandleOfDrive(driveSlot);
        if (handle != 0) {
            platform::freeDirectoryHandle(handle);
        }
    }
    driveSlot = 0;
}

// Each part is zeroed once released, so a partly filled hold or a repeated call is fine. Only a
// connection stored by attachDatabaseServer after a login is logged out here.
void releaseNetwork(NetworkHold& hold) {
    unmapNetworkDrive(hold.databaseDrive);
    unmapNetworkDrive(hold.gatewayDrive);
    if (hold.serverConnection != 0) {
        platform::logoutFromFileServer(hold.serverConnection);
        platform::detachFromFileServer(hold.serverConnection);
        hold.serverConnection = 0;
    }
}

}  // namespace zv::common
