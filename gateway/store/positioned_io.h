// Reads and writes at a byte offset of an open file, for the store's and the
// table's fixed-layout files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos_file.h"

namespace zv::gateway::store {

// Reads up to `size` bytes at `offset`; the bytes read (fewer at the end of
// the file), or -1 on error.
inline long readAtOffset(platform::DosFile& file, std::int64_t offset, char* buffer,
                         std::size_t size) {
    if (!file.seek(offset)) {
        return -1;
    }
    std::size_t done = 0;
    while (done < size) {
        const long got = file.read(buffer + done, size - done);
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long>(done);
}

inline bool writeAtOffset(platform::DosFile& file, std::int64_t offset, const char* data,
                          std::size_t size) {
    return file.seek(offset) && file.write(data, size);
}

}  // namespace zv::gateway::store
