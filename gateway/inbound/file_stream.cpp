// Checked and streamed writes.
#include "gateway/inbound/file_stream.h"

#include <vector>

namespace zv::gateway::inbound {
namespace {
constexpr std::size_t kCopyBlock = 65536;
}

// After the first failed write ok_ stays false and later calls do nothing, so one check at the end
// covers a whole run of writes.
void CheckedWriter::put(std::string_view text) {
    if (ok_ && !text.empty()) {
        ok_ = file_.write(text);
    }
}

void CheckedWriter::copyFrom(platform::DosFile& source, std::int64_t offset) {
    if (ok_) {
        ok_ = copyFileTail(source, offset, file_);
    }
}

// Returns true with nothing written when the source has no bytes left at the offset. After false
// the target may hold part of the tail.
bool copyFileTail(platform::DosFile& source, std::int64_t offset, platform::DosFile& target) {
    if (!source.seek(offset)) {
        return false;
    }
    std::vector<char> block(kCopyBlock);
    for (;;) {
        long got = source.read(block.data(), block.size());
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (!target.write(block.data(), static_cast<std::size_t>(got))) {
            return false;
        }
    }
}

}  // namespace zv::gateway::inbound
