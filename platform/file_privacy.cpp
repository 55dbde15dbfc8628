// The privacy test on the host file's permission bits.
#include "platform/file_privacy.h"

#include <sys/stat.h>

#include "platform/drives.h"

namespace zv::platform {

std::optional<bool> isPrivateFile(const std::string& path) {
    const std::optional<std::string> host = hostPath(path);
    struct stat status {};
    if (!host || ::stat(host->c_str(), &status) != 0) {
        return std::nullopt;
    }
    return (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace zv::platform
