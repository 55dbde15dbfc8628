// Queue file writes: a writer that gathers what it is given in one buffer and
// writes it in 64 KB pieces, remembering its first failure so that a file not
// written whole is never handed on, and the copy of a file's bytes from an
// offset to its end in 64 KB pieces, so a body of any size costs one buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace zv::common {

class CheckedWriter {
  public:
    explicit CheckedWriter(platform::DosFile& file) : file_(file) {}
    void put(std::string_view text);
    // Copies `source` from `offset` to its end.
    void copyFrom(platform::DosFile& source, std::int64_t offset);
    // Writes what is still held; true when every write succeeded.
    bool finish();

  private:
    void writeHeld();

    platform::DosFile& file_;
    std::string held_;
    bool ok_ = true;
};

// Copies `source` from `offset` to its end into `target`; false on a read or
// write error.
bool copyFileTail(platform::DosFile& source, std::int64_t offset, platform::DosFile& target);

}  // namespace zv::common
