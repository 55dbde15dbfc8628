// Reads and writes at a byte offset of an open file, for the store's and the
// table's fixed-layout files; the file position is left as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos_file.h"

namespace zv::gateway::store {

// Reads up to `size` bytes at `offset`; the bytes read (fewer at the end of
// the file), or -1 on error.
inline long readAtOffset(platform::DosFile& file, std::int64_t offset, char* buffer,
                         std::size_t size) {
    return file.readAt(offset, buffer, size);
}

inline bool writeAtOffset(platform::DosFile& file, std::int64_t offset, const char* data,
                          std::size_t size) {
    return file.writeAt(offset, data, size);
}

}  // namespace zv::gateway::store
