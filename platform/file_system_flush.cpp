// syncfs on one directory handle per file system (told apart by device).
#include "platform/file_system_flush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>

#include "platform/drives.h"

namespace zv::platform {

FileSystemFlush::~FileSystemFlush() {
    for (int fd : descriptors_) {
        ::close(fd);
    }
}

bool FileSystemFlush::open(const std::vector<std::string>& directories) {
    std::set<dev_t> devices;
    for (const std::string& directory : directories) {
        const std::optional<std::string> host = hostPath(directory);
        // A path that resolves to no host path takes the same failure branch as a failed open.
        const int fd = host ? ::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            if (fd >= 0) {
                ::close(fd);
            }
            // Handles already taken for earlier directories stay in the list until the destructor
            // closes them.
            return false;
        }
        // insert reports true only for a device not yet seen, so two directories on one file
        // system leave one handle.
        if (devices.insert(info.st_dev).second) {
            descriptors_.push_back(fd);
        } else {
            ::close(fd);
        }
    }
    return true;
}

bool FileSystemFlush::flush() {
    bool flushed = !descriptors_.empty();
    for (int fd : descriptors_) {
        // syncfs stands before the && so that the remaining file systems are still flushed after
        // one has failed.
        flushed = ::syncfs(fd) == 0 && flushed;
    }
    return flushed;
}

}  // namespace zv::platform
