// A flush of whole file systems, for files handed over in groups: syncfs
// writes every dirty file and every changed name of a file system and
// commits its journal once, where an fsync of each file costs a journal
// commit or a flush of the disk's cache each. A handle opened before the
// files are written also reports a write-back error that struck them in
// between (syncfs reports the errors since the handle was opened, Linux 5.8
// and later); it is kept for as long as groups are handed over.
#pragma once

#include <string>
#include <vector>

namespace zv::platform {

class FileSystemFlush {
  public:
    FileSystemFlush() = default;
    FileSystemFlush(const FileSystemFlush&) = delete;
    FileSystemFlush& operator=(const FileSystemFlush&) = delete;
    ~FileSystemFlush();

    // Takes a handle on the file system of each directory (DOS paths), one
    // for directories on the same one; false when a directory cannot be opened.
    [[nodiscard]] bool open(const std::vector<std::string>& directories);
    // Flushes each file system once; false when one reports an error (or
    // none is open).
    [[nodiscard]] bool flush();

  private:
    std::vector<int> descriptors_;
};

}  // namespace zv::platform
