// The lock probe: the file's device and inode looked up in /proc/locks,
// whose lines read "N: FLOCK ADVISORY WRITE PID MAJ:MIN:INODE START END"
// (device numbers in hexadecimal; waiters carry a "->" before the kind).
#include "platform/lock_probe.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/drives.h"

namespace zv::platform {

namespace {

// One pass over /proc/locks for the device and inode.
bool listedAsLocked(const struct stat& status) {
    std::FILE* table = std::fopen("/proc/locks", "re");
    if (table == nullptr) {
        return false;
    }
    const long self = static_cast<long>(::getpid());
    bool locked = false;
    char line[512];
    while (!locked && std::fgets(line, sizeof line, table) != nullptr) {
        if (std::strstr(line, "->") != nullptr) {
            continue;  // a waiter, not a holder
        }
        char kind[16], mode[16], access[16], device[64];
        long pid = 0;
        if (std::sscanf(line, "%*[^:]: %15s %15s %15s %ld %63s", kind, mode, access, &pid,
                        device) != 5 ||
            pid == self) {
            continue;
        }
        char* end = nullptr;
        const unsigned long major = std::strtoul(device, &end, 16);
        if (*end != ':') {
            continue;
        }
        const unsigned long minor = std::strtoul(end + 1, &end, 16);
        if (*end != ':') {
            continue;
        }
        const unsigned long long inode = std::strtoull(end + 1, &end, 10);
        locked = major == ::major(status.st_dev) && minor == ::minor(status.st_dev) &&
                 inode == static_cast<unsigned long long>(status.st_ino);
    }
    std::fclose(table);
    return locked;
}

}  // namespace

bool isLockedByAnotherProcess(const std::string& path) {
    const std::optional<std::string> host = hostPath(path);
    struct stat status {};
    if (!host || ::stat(host->c_str(), &status) != 0) {
        return false;
    }
    // The kernel builds the table a page at a time, and locks that other
    // processes take or release meanwhile can make a pass skip a line: a
    // lock held all along shows in one of a few passes.
    constexpr int kPasses = 4;
    for (int pass = 0; pass < kPasses; ++pass) {
        if (listedAsLocked(status)) {
            return true;
        }
    }
    return false;
}

}  // namespace zv::platform
