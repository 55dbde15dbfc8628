// Queue file writes: a writer that gathers what it is given in one buffer and
// writes it in 64 KB pieces (or, asked to, writes each piece at once),
// remembering its first failure so that a file not written whole is never
// handed on, and the copy of a file's bytes from an offset to its end in
// 64 KB pieces, so a body of any size costs one buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace zv::common {

// Gathered: what is put is held until 64 KB are, or the finish. AtOnce:
// each put and copy is written before the call returns, so ok() tells at
// once whether it reached the file.
enum class WriteTiming { Gathered, AtOnce };

class CheckedWriter {
  public:
    explicit CheckedWriter(platform::DosFile& file, WriteTiming timing = WriteTiming::Gathered);
    // What is still held is dropped: finish() writes it.
    ~CheckedWriter();
    CheckedWriter(const CheckedWriter&) = delete;
    CheckedWriter& operator=(const CheckedWriter&) = delete;
    void put(std::string_view text);
    // Copies `source` from `offset` to its end.
    void copyFrom(platform::DosFile& source, std::int64_t offset);
    // Writes what is still held; true when every write succeeded.
    bool finish();
    // False once a write or read has failed; what is still held is not yet
    // written, so only an AtOnce writer's answer covers everything put.
    bool ok() const { return ok_; }

  private:
    void writeHeld();

    platform::DosFile& file_;
    std::string held_;
    bool atOnce_;
    bool ok_ = true;
};

// Copies `source` from `offset` to its end into `target`; false on a read or
// write error.
bool copyFileTail(platform::DosFile& source, std::int64_t offset, platform::DosFile& target);

}  // namespace zv::common
