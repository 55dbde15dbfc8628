// Whole-file reads in 64 KB blocks.
#include "common/whole_file.h"

#include <algorithm>

namespace zv::common {
namespace {
constexpr std::size_t kBlockSize = 65536;
}

std::optional<std::string> readRest(platform::DosFile& file, std::size_t limit) {
    std::string bytes;
    while (bytes.size() < limit) {
        const std::size_t had = bytes.size();
        // The last block is cut to what the limit leaves: with a limit of 70000, full reads ask
        // for 65536 and then 4464 bytes.
        const std::size_t want = std::min(kBlockSize, limit - had);
        bytes.resize(had + want);
        const long got = file.read(bytes.data() + had, want);
        if (got < 0) {
            return std::nullopt;
        }
        // A short read does not end the loop, only one of 0 bytes does, so the unfilled tail is
        // trimmed here before the next block is appended.
        bytes.resize(had + static_cast<std::size_t>(got));
        if (got == 0) {
            break;
        }
    }
    return bytes;
}

std::optional<std::string> readWholeFile(const std::string& path, platform::Sharing sharing,
                                         int* error) {
    int openError = platform::kDosOk;
    platform::DosFile file = platform::openFile(path, platform::Access::Read, sharing, &openError);
    if (!file.isOpen()) {
        if (error != nullptr) {
            *error = openError;
        }
        return std::nullopt;
    }
    std::optional<std::string> bytes = readRest(file);
    // *error is written only on failure; after a success it still holds what the caller put there.
    if (!bytes && error != nullptr) {
        *error = platform::kDosReadFault;
    }
    return bytes;
}

}  // namespace zv::common
