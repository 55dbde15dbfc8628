// Buffered line reading of EXPORT.DAT with positions.
#include "gateway/outbound/export_line_reader.h"

namespace zv::gateway::outbound {

namespace {
constexpr std::size_t kBlockSize = 65536;
}

ExportLineReader::ExportLineReader(platform::DosFile& file) : file_(file) {}

// The next byte without taking it, or -1 at the end of the file. The block
// read last stays in the buffer at the end of the file too, so a reader that
// comes back to a position inside it reads nothing twice. Blocks are read at
// their offset; a short block of a regular file is its last.
int ExportLineReader::peek() {
    if (index_ < buffer_.size()) {
        return static_cast<unsigned char>(buffer_[index_]);
    }
    if (endOfFile_) {
        return -1;
    }
    const std::int64_t next = bufferStart_ + static_cast<std::int64_t>(buffer_.size());
    block_.resize(kBlockSize);
    long got = file_.readAt(next, block_.data(), block_.size());
    if (got <= 0) {
        if (got < 0) {
            failed_ = true;
        }
        endOfFile_ = true;
        return -1;
    }
    block_.resize(static_cast<std::size_t>(got));
    buffer_.swap(block_);
    bufferStart_ = next;
    endOfFile_ = file_.isRegularFile() && static_cast<std::size_t>(got) < kBlockSize;
    index_ = 0;
    return static_cast<unsigned char>(buffer_[0]);
}

bool ExportLineReader::readLine(std::string& line, std::int64_t* start) {
    line.clear();
    int c = peek();
    if (c < 0) {
        return false;
    }
    if (start != nullptr) {
        *start = position();
    }
    while (c >= 0 && c != '\r' && c != '\n' && line.size() < kExportLineWidth) {
        line.push_back(static_cast<char>(c));
        skip();
        c = peek();
    }
    if (c == '\r' || c == '\n') {
        skip();
        while (peek() == '\n') {
            skip();
        }
    }
    return true;
}

bool ExportLineReader::seek(std::int64_t position) {
    const std::int64_t end = bufferStart_ + static_cast<std::int64_t>(buffer_.size());
    if (!failed_ && position >= bufferStart_ && position <= end && !buffer_.empty()) {
        // Within the block read last: the end of the file, when met, stays
        // where it was met; else the next block is read when this one ends.
        index_ = static_cast<std::size_t>(position - bufferStart_);
        return true;
    }
    if (position < 0) {
        failed_ = true;
        endOfFile_ = true;
        return false;
    }
    buffer_.clear();
    index_ = 0;
    bufferStart_ = position;
    endOfFile_ = false;
    return true;
}

}  // namespace zv::gateway::outbound
