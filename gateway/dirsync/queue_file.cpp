// Whole-file copies of directory synchronisation.
#include "gateway/dirsync/queue_file.h"

#include "common/copy_file.h"
#include "platform/dos_file.h"

namespace zv::gateway::dirsync {

bool replaceWithCopy(const std::string& source, const std::string& target) {
    // The work copy keeps the target's base name with the extension "$$$".
    const std::size_t dot = target.rfind('.');
    const std::size_t slash = target.rfind('\\');
    const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? target.substr(0, dot)
                                 : target;
    const std::string work = base + ".$$$";
    (void)platform::removeFile(work);  // the copy makes it anew anyway
    if (!common::copyFile(source, work) || !platform::replaceFile(work, target)) {
        (void)platform::removeFile(work);  // after a failure: best effort
        return false;
    }
    return true;
}

}  // namespace zv::gateway::dirsync
