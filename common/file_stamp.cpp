// A file's stamp for the journals (see file_stamp.h).
#include "common/file_stamp.h"

#include <optional>

#include "platform/dos_file.h"

namespace zv::common {

// Joins four numbers of one file version with single blanks, so two stamps are equal as strings
// exactly when inode, length, seconds and nanoseconds all agree.
std::string fileStamp(const std::string& path) {
    std::optional<platform::FileVersion> version = platform::fileVersion(path);
    if (!version) {
        return {};
    }
    return std::to_string(version->identity.inode) + " " + std::to_string(version->length) + " " +
           std::to_string(version->modified.seconds) + " " +
           std::to_string(version->modified.nanoseconds);
}

}  // namespace zv::common
