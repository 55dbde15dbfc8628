// Block-buffered writing with error tracking.
#include "gateway/outbound/buffered_writer.h"

namespace zv::gateway::outbound {

namespace {
// Gathers text and writes it once 65536 bytes are buffered; a last finish() must write the rest,
// and after one failed write later text is dropped.
constexpr std::size_t kBlockSize = 65536;
}

void BufferedWriter::put(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kBlockSize) {
        finish();
    }
}

bool BufferedWriter::finish() {
    if (!buffer_.empty()) {
        if (!failed_ && !file_.write(buffer_)) {
            failed_ = true;
        }
        buffer_.clear();
    }
    return !failed_;
}

}  // namespace zv::gateway::outbound
