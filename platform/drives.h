// DOS drives and paths on the Linux host. ZV_DRIVES names the drives
// ("C=/,F=/srv/mhs,K=/mnt/po"); C: is the host root unless mapped elsewhere;
// A: and B: are removable drives without a medium. Each drive keeps its own
// current directory; drives redirected at run time join the table and are
// passed on to child programs in their ZV_DRIVES.
#pragma once

#include <optional>
#include <string>

namespace zv::platform {

// Drive numbers: 1 = A: .. 26 = Z:.
constexpr int kFirstDrive = 1;
constexpr int kLastDrive = 26;
inline char driveLetter(int drive) {
    return static_cast<char>('A' + drive - 1);
}

int currentDrive();
[[nodiscard]] bool setCurrentDrive(int drive);
// The drive's current directory in full form: "F:\MHS\MAIL" ("F:\" at the
// root). Empty when the drive does not exist.
[[nodiscard]] std::optional<std::string> currentDirectory(int drive);
// DOS chdir: changes the current directory of the path's drive (the current
// drive when the path names none); does not change the current drive, but
// the host's current directory follows when that drive is current.
[[nodiscard]] bool changeDirectory(const std::string& path);

// What the DOS drive queries say of a drive.
enum class DriveKind {
    Invalid,    // no such drive: the letter is free
    Removable,  // A: and B:, never free, never usable
    Local,      // mapped in ZV_DRIVES
    Remote,     // redirected to a network share
};
DriveKind driveKind(int drive);

// Drive table entries for network redirection (see netware.h for the shares).
[[nodiscard]] bool addRedirectedDrive(int drive, const std::string& hostDirectory,
                                      const std::string& uncShare);
[[nodiscard]] bool removeRedirectedDrive(int drive);

// The drive table as a ZV_DRIVES value, for child programs.
std::string drivesEnvironment();

// The host path that a DOS path names. Each component is matched without
// regard to case (an exact match first, else the first case-insensitive
// match in byte order); components that match nothing are kept as written.
// UNC paths resolve through the network file. Empty when the drive does not
// exist or the share is unknown. The names found for a path's directories
// are remembered for the run (a remembered directory that no longer opens
// is looked up again); the last component is looked up every time.
[[nodiscard]] std::optional<std::string> hostPath(const std::string& dosPath);
// A host path ("/srv/mhs/MAIL") written in drive form ("F:\MAIL"), on the
// drive whose host directory holds it (longest match; C: as the root always does).
[[nodiscard]] std::optional<std::string> drivePathOfHostPath(const std::string& host);
// DOS true name: a path on a redirected drive in UNC form
// ("\\SERVER\VOLUME\DIR"), a local one as "X:\DIR", both upper case.
[[nodiscard]] std::optional<std::string> canonicalPath(const std::string& dosPath);

// Forgets the on-disk names remembered for a host path and everything below
// it; the DOS file layer calls it for each name this process removes or
// renames.
void forgetHostName(const std::string& host);

// Re-reads ZV_DRIVES and the host's current directory and forgets the
// remembered names; for unit tests.
void resetDrivesForTesting();

}  // namespace zv::platform
