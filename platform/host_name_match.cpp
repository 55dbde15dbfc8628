// Case-insensitive look-up of a name in one host directory, from the
// directory's names as last read where they are known to be still right.
#include "platform/host_name_match.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <iterator>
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

DirectoryVersion versionOf(const struct stat& info) {
    return DirectoryVersion{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool settledVersion(const DirectoryVersion& version, const timespec& now) {
    return settledBefore(version.changed, now) && settledBefore(version.modified, now);
}

// The names of a directory as last read, by their upper-case form.
using Names = std::unordered_multimap<std::string, std::string>;

struct Listing {
    DirectoryVersion version;
    Names names;
    // The inotify watch that keeps the names up to date, or -1 when the
    // listing holds only while the directory keeps its version.
    int watch = -1;
    // True when `version` changed in an earlier clock tick than it was
    // taken: while the directory keeps it, nothing changed since.
    bool settled = false;
    // True when the directory above and every one above that are watched
    // for being moved or removed: the directory is still at its path as
    // long as the queue says nothing of the kind.
    bool pathWatched = false;
};

constexpr std::size_t kMaxListings = 64;

std::unordered_map<std::string, Listing>& listings() {
    static std::unordered_map<std::string, Listing> remembered;
    return remembered;
}

// The directories above watched ones, by host path, with their watch: one
// that is moved or removed takes every listing below it along. They stay
// watched for the process's life, so their number is bounded.
constexpr std::size_t kMaxAncestorWatches = 256;
std::unordered_map<std::string, int>& ancestorWatches() {
    static std::unordered_map<std::string, int> watches;
    return watches;
}

// Adds a name once: a change queued while the names were read may be applied
// to names that already show it.
void addName(Names& names, const std::string& name) {
    std::string folded = upperAscii(name);
    auto [from, to] = names.equal_range(folded);
    if (std::none_of(from, to, [&](const auto& entry) { return entry.second == name; })) {
        names.emplace(std::move(folded), name);
    }
}

void removeName(Names& names, const std::string& name) {
    auto [from, to] = names.equal_range(upperAscii(name));
    for (auto entry = from; entry != to; ++entry) {
        if (entry->second == name) {
            names.erase(entry);
            return;
        }
    }
}

std::optional<std::string> firstOf(const Names& names, const std::string& name) {
    std::optional<std::string> best;
    auto [from, to] = names.equal_range(upperAscii(name));
    for (auto entry = from; entry != to; ++entry) {
        if (!best || entry->second < *best) {
            best = entry->second;
        }
    }
    return best;
}

// The name as spelled when the directory holds that spelling, else firstOf.
std::optional<std::string> exactOrFirstOf(const Names& names, const std::string& name) {
    auto [from, to] = names.equal_range(upperAscii(name));
    if (std::any_of(from, to, [&](const auto& entry) { return entry.second == name; })) {
        return name;
    }
    return firstOf(names, name);
}

// Directory watches. On a local file system every change to a directory's
// names, by any process, is queued on the watch before the change returns,
// so a watched listing kept up to date from the queue stays exact, also
// within one clock tick: the changes this process makes itself need no new
// read of the directory. Other file systems (network ones above all) do not
// report their other clients' changes and keep the version rule.
int& watchDescriptor() {
    static int fd = -2;  // -2: not opened yet, -1: cannot be opened
    return fd;
}

// A child forked without exec shares the queue, whose changes are its
// parent's: it leaves them to the parent and starts its own.
bool forkedSinceWatched = false;

void leaveQueueToParent() {
    forkedSinceWatched = true;
}

// Opens the queue; -1 when it cannot be, or a fork could not be told to leave it.
int openQueue() {
    static const bool forksLeaveIt = ::pthread_atfork(nullptr, nullptr, leaveQueueToParent) == 0;
    return forksLeaveIt ? ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
}

// In a forked child: forgets the listings and closes the queue without
// touching the watches, which are the parent's.
void leaveInheritedQueue() {
    if (!forkedSinceWatched) {
        return;
    }
    forkedSinceWatched = false;
    listings().clear();
    ancestorWatches().clear();
    if (watchDescriptor() >= 0) {
        ::close(watchDescriptor());
    }
    watchDescriptor() = -2;
}

constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool isLocalType(const struct statfs& info) {
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53UL:      // ext2/3/4
        case 0x58465342UL:  // xfs
        case 0x9123683EUL:  // btrfs
        case 0x01021994UL:  // tmpfs
            return true;
        default:
            return false;
    }
}

bool isLocalFileSystem(int fd) {
    struct statfs info {};
    return ::fstatfs(fd, &info) == 0 && isLocalType(info);
}

// Watches every directory above `directory` (a host path from the root) for
// being moved or removed, each once per process. False when one is a
// symbolic link, lies on a file system that does not report every change,
// or cannot be watched: the directory's place is then checked by a stat.
bool watchAncestors(const std::string& directory) {
    const int queue = watchDescriptor();
    if (queue < 0 || directory.empty() || directory[0] != '/') {
        return false;
    }
    constexpr std::uint32_t kAncestorEvents =
        IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_MASK_ADD;
    for (std::size_t end = directory.find('/', 1); end != std::string::npos;
         end = directory.find('/', end + 1)) {
        const std::string path = directory.substr(0, end);
        if (ancestorWatches().count(path) != 0) {
            continue;
        }
        if (ancestorWatches().size() >= kMaxAncestorWatches) {
            return false;
        }
        struct stat info {};
        struct statfs volume {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            ::statfs(path.c_str(), &volume) != 0 || !isLocalType(volume)) {
            return false;
        }
        const int watch = ::inotify_add_watch(queue, path.c_str(), kAncestorEvents);
        if (watch < 0) {
            return false;
        }
        ancestorWatches()[path] = watch;
    }
    // Nor may the directory itself be a symbolic link, whose change would
    // move the path with no event on the directory. (The root is never moved.)
    struct stat info {};
    return ::lstat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isAncestorWatch(int watch) {
    return std::any_of(ancestorWatches().begin(), ancestorWatches().end(),
                       [watch](const auto& entry) { return entry.second == watch; });
}

// `path` is `directory` or lies below it.
bool atOrBelow(const std::string& path, const std::string& directory) {
    return path.size() >= directory.size() && path.compare(0, directory.size(), directory) == 0 &&
           (path.size() == directory.size() || path[directory.size()] == '/' || directory == "/");
}

// A watch on the directory open as `fd`, or -1.
int watchDirectory(const std::string& directory, int fd) {
    int& queue = watchDescriptor();
    if (queue == -2) {
        queue = openQueue();
    }
    if (queue < 0 || !isLocalFileSystem(fd)) {
        return -1;
    }
    return ::inotify_add_watch(queue, directory.c_str(), kWatchedEvents);
}

void dropListing(std::unordered_map<std::string, Listing>::iterator listing) {
    const int watch = listing->second.watch;
    listings().erase(listing);
    // Two spellings of one directory share its watch.
    const bool shared = std::any_of(listings().begin(), listings().end(),
                                    [&](const auto& entry) { return entry.second.watch == watch; });
    if (watch >= 0 && !shared && !isAncestorWatch(watch) && watchDescriptor() >= 0) {
        (void)::inotify_rm_watch(watchDescriptor(), watch);  // a watch already gone needs none
    }
}

// Drops every listing the predicate accepts.
template <typename Predicate>
void dropListings(Predicate accept) {
    std::unordered_map<std::string, Listing>& remembered = listings();
    for (auto entry = remembered.begin(); entry != remembered.end();) {
        if (accept(entry->second)) {
            dropListing(entry);
            entry = remembered.begin();  // the erase may have moved the rest
        } else {
            ++entry;
        }
    }
}

// A directory above watched ones moved or went: the listings below it, and
// the watches above them that lie below it, are given up.
void dropBelowAncestor(int watch) {
    std::vector<std::string> moved;
    for (const auto& [path, ancestor] : ancestorWatches()) {
        if (ancestor == watch) {
            moved.push_back(path);
        }
    }
    for (const std::string& top : moved) {
        std::vector<std::string> below;
        for (const auto& entry : listings()) {
            if (atOrBelow(entry.first, top)) {
                below.push_back(entry.first);
            }
        }
        for (const std::string& directory : below) {
            if (auto listing = listings().find(directory); listing != listings().end()) {
                dropListing(listing);
            }
        }
        std::erase_if(ancestorWatches(),
                      [&top](const auto& entry) { return atOrBelow(entry.first, top); });
    }
}

// Applies the queued changes to the watched listings; a listing whose
// directory went, or every one when the queue overflowed, is dropped.
void applyQueuedChanges() {
    const int queue = watchDescriptor();
    if (queue < 0) {
        return;
    }
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(queue, buffer, sizeof buffer);
        if (got <= 0) {
            return;  // EAGAIN: nothing more queued
        }
        // A read that left room for the longest event took all there was.
        const bool drained =
            static_cast<std::size_t>(got) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                // Lost changes may include a move of a directory above: the
                // watches above are taken anew with the next listings.
                dropListings([](const Listing& listing) { return listing.watch >= 0; });
                ancestorWatches().clear();
                continue;
            }
            if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) != 0) {
                dropListings([&](const Listing& listing) { return listing.watch == event->wd; });
                dropBelowAncestor(event->wd);
                continue;
            }
            if (event->len == 0) {
                continue;
            }
            for (auto& [directory, listing] : listings()) {
                if (listing.watch != event->wd) {
                    continue;
                }
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
                    addName(listing.names, event->name);
                } else if ((event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
                    removeName(listing.names, event->name);
                }
            }
        }
        if (drained) {
            return;
        }
    }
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
    leaveInheritedQueue();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);  // before the look, so it cannot be late
    auto isSettled = [&](const DirectoryVersion& version) { return settledVersion(version, now); };
    std::unordered_map<std::string, Listing>& remembered = listings();
    struct stat info {};
    auto known = remembered.find(directory);
    if (known != remembered.end()) {
        const bool present = ::stat(directory.c_str(), &info) == 0;
        const DirectoryVersion current = present ? versionOf(info) : DirectoryVersion{};
        Listing& listing = known->second;
        if (present && listing.settled && sameVersion(listing.version, current)) {
            *opened = true;
            return firstOf(listing.names, name);
        }
        // A watched directory still at this path: its queued changes bring
        // the names up to date.
        if (present && listing.watch >= 0 && listing.version.device == current.device &&
            listing.version.inode == current.inode) {
            applyQueuedChanges();
            known = remembered.find(directory);
            if (known != remembered.end()) {
                known->second.version = current;
                known->second.settled = isSettled(current);
                *opened = true;
                return firstOf(known->second.names, name);
            }
        } else {
            dropListing(known);
        }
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
    if (remembered.size() >= kMaxListings) {
        dropListings([](const Listing&) { return true; });
    }
    // The watch comes before the read: a change while the names are read is
    // queued, and applying it again to names that already show it is harmless.
    Listing listing{versionOf(info), {}, watchDirectory(directory, fd), false, false};
    listing.settled = isSettled(listing.version);
    if (listing.watch >= 0 && watchAncestors(directory)) {
        // Watched from here on: the directory at the path now is the one read.
        struct stat now {};
        listing.pathWatched = ::stat(directory.c_str(), &now) == 0 && now.st_dev == info.st_dev &&
                              now.st_ino == info.st_ino;
    }
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            addName(listing.names, entry->d_name);
            at += entry->d_reclen;
        }
    }
    ::close(fd);
    std::optional<std::string> found = firstOf(listing.names, name);
    if (listing.watch >= 0 || listing.settled) {
        remembered[directory] = std::move(listing);
    }
    return found;
}

std::optional<std::optional<std::string>> watchedEntryIgnoringCase(const std::string& directory,
                                                                   const std::string& name,
                                                                   bool wantCurrent,
                                                                   bool* current) {
    leaveInheritedQueue();
    *current = false;
    auto known = listings().find(directory);
    if (known == listings().end() || known->second.watch < 0 || name.size() > NAME_MAX) {
        return std::nullopt;
    }
    // The name as spelled, held: for the caller to confirm on the disk when
    // it asks for no more, or when that is cheaper than the stat below.
    const bool pathWatched = known->second.pathWatched;
    auto [from, to] = known->second.names.equal_range(upperAscii(name));
    if ((!wantCurrent || !pathWatched) &&
        std::any_of(from, to, [&](const auto& entry) { return entry.second == name; })) {
        return std::optional<std::string>(name);
    }
    // Anything else only from names brought up to date, of the directory
    // still at its path: the watches above it say so, or a stat.
    timespec now{};
    struct stat info {};
    if (!pathWatched) {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);  // before the look, so it cannot be late
        if (::stat(directory.c_str(), &info) != 0 || info.st_dev != known->second.version.device ||
            info.st_ino != known->second.version.inode) {
            return std::nullopt;  // the full look-up finds what is at the path now
        }
    }
    applyQueuedChanges();
    known = listings().find(directory);
    if (known == listings().end()) {
        return std::nullopt;
    }
    Listing& listing = known->second;
    if (!pathWatched) {
        listing.version = versionOf(info);
        listing.settled = settledVersion(listing.version, now);
    }
    *current = true;
    return exactOrFirstOf(listing.names, name);
}

void forgetDirectoryListings() {
    listings().clear();
    ancestorWatches().clear();
    if (watchDescriptor() >= 0) {
        ::close(watchDescriptor());  // its watches go with it
    }
    watchDescriptor() = -2;
}

namespace {

// The watched listing of the directory holding host path `path`, and the
// name in it; nullptr when the directory is not watched.
Listing* watchedListingOf(const std::string& path, std::string& name) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size()) {
        return nullptr;
    }
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    auto known = listings().find(directory);
    if (known == listings().end() || known->second.watch < 0) {
        return nullptr;
    }
    name = path.substr(slash + 1);
    return &known->second;
}

}  // namespace

void noteEntryMade(const std::string& path) {
    leaveInheritedQueue();
    std::string name;
    if (Listing* listing = watchedListingOf(path, name)) {
        addName(listing->names, name);
    }
}

void noteEntryGone(const std::string& path) {
    leaveInheritedQueue();
    std::string name;
    if (Listing* listing = watchedListingOf(path, name)) {
        removeName(listing->names, name);
    }
}

}  // namespace zv::platform
