// Case-insensitive look-up of a name in one host directory.
#include "platform/host_name_match.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <unordered_map>
#include <vector>

#include "platform/ascii_case.h"

namespace zv::platform {

namespace {

struct DirectoryVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
};

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameVersion(const DirectoryVersion& a, const DirectoryVersion& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           sameTime(a.modified, b.modified) && sameTime(a.changed, b.changed);
}

// True when no later change can leave the directory at this version: its
// last change lies before the current tick of the clock that stamps changes
// (two seconds before it where the file system keeps whole seconds only).
bool settledBefore(const timespec& changed, const timespec& now) {
    if (changed.tv_nsec == 0) {
        return changed.tv_sec + 2 <= now.tv_sec;
    }
    return changed.tv_sec < now.tv_sec ||
           (changed.tv_sec == now.tv_sec && changed.tv_nsec < now.tv_nsec);
}

struct Listing {
    DirectoryVersion version;
    std::vector<std::string> names;
};

constexpr std::size_t kMaxListings = 64;

std::unordered_map<std::string, Listing>& listings() {
    static std::unordered_map<std::string, Listing> remembered;
    return remembered;
}

std::optional<std::string> firstOf(const std::vector<std::string>& names, const std::string& name) {
    std::optional<std::string> best;
    for (const std::string& candidate : names) {
        if (equalsIgnoreCaseAscii(candidate, name) && (!best || candidate < *best)) {
            best = candidate;
        }
    }
    return best;
}

}  // namespace

std::optional<std::string> firstEntryIgnoringCase(
    const std::string& directory, const std::string& name,
    const std::function<bool(const std::string&)>& accept, bool* opened) {
    DIR* listing = ::opendir(directory.c_str());
    if (opened != nullptr) {
        *opened = listing != nullptr;
    }
    if (listing == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (dirent* entry = ::readdir(listing)) {
        std::string candidate = entry->d_name;
        if (equalsIgnoreCaseAscii(candidate, name) && (!best || candidate < *best) &&
            (!accept || accept(candidate))) {
            best = candidate;
        }
    }
    ::closedir(listing);
    return best;
}

std::optional<std::string> rememberedEntryIgnoringCase(const std::string& directory,
                                                       const std::string& name, bool* opened) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);  // before the look, so it cannot be late
    auto versionOf = [](const struct stat& info) {
        return DirectoryVersion{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    };
    std::unordered_map<std::string, Listing>& remembered = listings();
    struct stat info {};
    auto known = remembered.find(directory);
    if (known != remembered.end()) {
        if (::stat(directory.c_str(), &info) == 0 &&
            sameVersion(known->second.version, versionOf(info))) {
            *opened = true;
            return firstOf(known->second.names, name);
        }
        remembered.erase(known);
    }
    // Read through the descriptor, whose own stat gives the version the names belong to.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    *opened = fd >= 0 && ::fstat(fd, &info) == 0;
    if (!*opened) {
        if (fd >= 0) {
            ::close(fd);
        }
        return std::nullopt;
    }
    Listing listing{versionOf(info), {}};
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            listing.names.emplace_back(entry->d_name);
            at += entry->d_reclen;
        }
    }
    ::close(fd);
    const DirectoryVersion& version = listing.version;
    std::optional<std::string> found = firstOf(listing.names, name);
    if (settledBefore(version.changed, now) && settledBefore(version.modified, now)) {
        if (remembered.size() >= kMaxListings) {
            remembered.clear();
        }
        remembered[directory] = std::move(listing);
    }
    return found;
}

void forgetDirectoryListings() {
    listings().clear();
}

}  // namespace zv::platform
