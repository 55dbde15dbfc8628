// Whole-file helpers over platform/dos_file.h.
#include "sim/mhsim/file_bytes.h"

namespace zv::sim {

// Writes whole files, makes directories and clears left-over work files, reporting failures as DOS
// error codes. writeFileBytes is the basic step; replaceFileBytes uses it on a work file and then
// renames, so readers see either the old content or the new. joinPath supplies the separators for
// the directory functions.
platform::DosResult writeAndFlush(platform::DosFile& file, const std::string& bytes) {
    if (!file.write(bytes) || !file.flush()) {
        return platform::DosResult::failed(platform::kDosWriteFault);
    }
    return {};
}

platform::DosResult writeFileBytes(const std::string& path, const std::string& bytes,
                                   platform::Visibility visibility) {
    int error = platform::kDosOk;
    platform::DosFile file =
        platform::createFile(path, platform::Sharing::Exclusive, visibility, &error);
    if (!file.isOpen()) {
        return platform::DosResult::failed(error);
    }
    if (const platform::DosResult written = writeAndFlush(file, bytes); !written) {
        return written;
    }
    // A failed close counts as a failed write, so success is reported only after write, flush and
    // close have all worked.
    return file.close() ? platform::DosResult()
                        : platform::DosResult::failed(platform::kDosWriteFault);
}

platform::DosResult makeDirectories(const std::string& path) {
    if (platform::directoryExists(path)) {
        return {};
    }
    // Finds the separator before the last name, skipping one that ends the path. For "a/b/" the
    // search finds position 3, goes back to 1 and takes "a" as the parent.
    std::size_t cut = path.find_last_of("/\\");
    while (cut != std::string::npos && cut > 0 && cut + 1 == path.size()) {
        cut = path.find_last_of("/\\", cut - 1);
    }
    // Parents are made first by recursion, which ends at a directory that exists, at a name
    // without a separator, or at a separator in position 0.
    if (cut != std::string::npos && cut > 0) {
        if (const platform::DosResult made = makeDirectories(path.substr(0, cut)); !made) {
            return made;
        }
    }
    const platform::DosResult made = platform::makeDirectory(path);
    // Made meanwhile by another program is as good.
    return (made || platform::directoryExists(path)) ? platform::DosResult() : made;
}

std::string asDirectory(const std::string& directory) {
    return joinPath(directory, "");
}

platform::DosResult replaceFileBytes(const std::string& path, const std::string& bytes,
                                     platform::Visibility visibility) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot counts only behind the last separator: "a.b/c" has no extension and gets "a.b/c.$$$",
    // while "a/c.tab" gets "a/c.$$$". Files that differ only in extension share a work name, so
    // they must not be replaced at the same time.
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string work = (hasExtension ? path.substr(0, dot) : path) + ".$$$";
    platform::DosResult done = writeFileBytes(work, bytes, visibility);
    if (done) {
        done = platform::replaceFile(work, path);
    }
    if (!done) {
        (void)platform::removeFile(work);  // after a failure: best effort
    }
    return done;
}

int removeAbandonedQueueWork(const std::string& directory) {
    int removed = 0;
    platform::FileSearch search;
    for (bool found = search.first(joinPath(directory, "????????.$$$")); found;
         found = search.next()) {
        const std::string name = search.entry().name;
        // The first character that is no hex digit must be the one at index 8, the dot.
        // "0012ABCD.$$$" passes; "QUEUE001.$$$" stops at index 0 and is skipped.
        if (name.find_first_not_of("0123456789ABCDEFabcdef") != 8) {
            continue;  // not a queue writer's work name
        }
        const std::string path = joinPath(directory, name);
        // Opening with exclusive sharing fails while another program has the file open, which is
        // how a live writer is told from a stopped one.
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
