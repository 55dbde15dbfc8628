// Whole-file helpers over platform/dos_file.h.
#include "sim/mhsim/file_bytes.h"

namespace zv::sim {

bool writeAndFlush(platform::DosFile& file, const std::string& bytes) {
    return file.write(bytes) && file.flush();
}

bool writeFileBytes(const std::string& path, const std::string& bytes,
                    platform::Visibility visibility) {
    platform::DosFile file = platform::createFile(path, platform::Sharing::Exclusive, visibility);
    return file.isOpen() && writeAndFlush(file, bytes) && file.close();
}

bool makeDirectories(const std::string& path) {
    if (platform::directoryExists(path)) {
        return true;
    }
    std::size_t cut = path.find_last_of("/\\");
    while (cut != std::string::npos && cut > 0 && cut + 1 == path.size()) {
        cut = path.find_last_of("/\\", cut - 1);
    }
    if (cut != std::string::npos && cut > 0 && !makeDirectories(path.substr(0, cut))) {
        return false;
    }
    return platform::makeDirectory(path) || platform::directoryExists(path);
}

std::string asDirectory(const std::string& directory) {
    return joinPath(directory, "");
}

bool replaceFileBytes(const std::string& path, const std::string& bytes,
                      platform::Visibility visibility) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string work = (hasExtension ? path.substr(0, dot) : path) + ".$$$";
    if (!writeFileBytes(work, bytes, visibility) || !platform::replaceFile(work, path)) {
        (void)platform::removeFile(work);  // after a failure: best effort
        return false;
    }
    return true;
}

int removeAbandonedQueueWork(const std::string& directory) {
    int removed = 0;
    platform::FileSearch search;
    for (bool found = search.first(joinPath(directory, "????????.$$$")); found;
         found = search.next()) {
        const std::string name = search.entry().name;
        if (name.find_first_not_of("0123456789ABCDEFabcdef") != 8) {
            continue;  // not a queue writer's work name
        }
        const std::string path = joinPath(directory, name);
        platform::DosFile probe =
            platform::openFile(path, platform::Access::Read, platform::Sharing::Exclusive);
        if (!probe.isOpen()) {
            continue;  // a live writer holds it
        }
        (void)probe.close();  // a probe: nothing written
        if (platform::removeFile(path)) {
            ++removed;
        }
    }
    return removed;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory.back() == '/' || directory.back() == '\\') {
        return directory + name;
    }
    return directory + "/" + name;
}

}  // namespace zv::sim
