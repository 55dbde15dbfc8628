// Whole-file reads and copies of directory synchronisation.
#include "gateway/dirsync/queue_file.h"

#include "common/copy_file.h"
#include "platform/dos_file.h"

namespace zv::gateway::dirsync {

std::optional<std::string> readWholeFile(const std::string& path) {
    platform::DosFile file =
        platform::openFile(path, platform::Access::Read, platform::Sharing::DenyNone);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    std::string content;
    char block[8192];
    for (;;) {
        const long got = file.read(block, sizeof block);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(block, static_cast<std::size_t>(got));
    }
}

bool replaceWithCopy(const std::string& source, const std::string& target) {
    // The work copy keeps the target's base name with the extension "$$$".
    const std::size_t dot = target.rfind('.');
    const std::size_t slash = target.rfind('\\');
    const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? target.substr(0, dot)
                                 : target;
    const std::string work = base + ".$$$";
    platform::removeFile(work);
    if (common::copyFile(source, work) != 0 || !platform::replaceFile(work, target)) {
        platform::removeFile(work);
        return false;
    }
    return true;
}

}  // namespace zv::gateway::dirsync
