// Scratch directories and the program's own place for the MHS host stand-in
// (see host_process.h). Scratch directories are locked with flock on the
// directory itself, which the kernel lets go when a run dies.
#include "sim/mhsim/host_process.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/environment.h"

namespace zv::sim {

namespace {

constexpr const char* kScratchPrefix = "mhsim.";
constexpr time_t kFreshScratchSeconds = 60;

std::filesystem::path scratchBase() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : base;
}

// The scratch directories of stopped runs: named like ours, of our user, not
// locked by a live run, and not just made: a run locks its directory a moment
// after making it, and must not lose it to another run's sweep meanwhile.
void removeAbandonedScratchDirectories(const std::filesystem::path& base) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kScratchPrefix, 0) != 0 || name.size() != 12 || !entry.is_directory(error) ||
            entry.is_symlink(error)) {
            continue;
        }
        struct stat info {};
        if (lstat(entry.path().c_str(), &info) != 0 || info.st_uid != geteuid() ||
            time(nullptr) - info.st_mtime < kFreshScratchSeconds) {
            continue;
        }
        const int fd = open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::filesystem::remove_all(entry.path(), error);
        }
        close(fd);
    }
}

}  // namespace

std::optional<ScratchDirectory> makeScratchDirectory() {
    const std::filesystem::path base = scratchBase();
    removeAbandonedScratchDirectories(base);
    std::string pattern = (base / (std::string(kScratchPrefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    ScratchDirectory scratch{pattern, open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (scratch.lock < 0 || flock(scratch.lock, LOCK_EX | LOCK_NB) != 0) {
        removeScratchDirectory(scratch);
        return std::nullopt;
    }
    return scratch;
}

void removeScratchDirectory(ScratchDirectory& directory) {
    std::error_code error;
    std::filesystem::remove_all(directory.path, error);
    if (directory.lock >= 0) {
        close(directory.lock);
        directory.lock = -1;
    }
}

std::string ownProgramDirectory() {
    std::optional<std::string> self = platform::executablePath();
    if (!self) {
        return ".";
    }
    return std::filesystem::path(*self).parent_path().string();
}

}  // namespace zv::sim
