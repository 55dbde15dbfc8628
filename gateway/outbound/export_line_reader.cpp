// Buffered line reading of EXPORT.DAT with positions.
#include "gateway/outbound/export_line_reader.h"

#include <algorithm>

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
    if (index_ < bufferSize_) {
        return static_cast<unsigned char>(buffer_[index_]);
    }
    if (endOfFile_) {
        return -1;
    }
    const std::int64_t next = bufferStart_ + static_cast<std::int64_t>(bufferSize_);
    if (!block_) {
        block_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
    }
    long got = file_.readAt(next, block_.get(), kBlockSize);
    if (got <= 0) {
        if (got < 0) {
            failed_ = true;
        }
        endOfFile_ = true;
        return -1;
    }
    buffer_.swap(block_);
    bufferSize_ = static_cast<std::size_t>(got);
    bufferStart_ = next;
    endOfFile_ = file_.isRegularFile() && bufferSize_ < kBlockSize;
    index_ = 0;
    return static_cast<unsigned char>(buffer_[0]);
}

bool ExportLineReader::readLine(std::string& line, std::int64_t* start) {
    line.clear();
    if (peek() < 0) {
        return false;
    }
    if (start != nullptr) {
        *start = position();
    }
    // The bytes before the line end, a run of the buffer at a time.
    for (;;) {
        const char* from = buffer_.get() + index_;
        const std::size_t room = std::min(bufferSize_ - index_, kExportLineWidth - line.size());
        std::size_t length = 0;
        while (length < room && from[length] != '\r' && from[length] != '\n') {
            ++length;
        }
        line.append(from, length);
        index_ += length;
        if (length < room || line.size() >= kExportLineWidth || peek() < 0) {
            break;
        }
    }
    const int c = peek();
    if (c == '\r' || c == '\n') {
        skip();
        while (peek() == '\n') {
            skip();
        }
    }
    return true;
}

bool ExportLineReader::seek(std::int64_t position) {
    const std::int64_t end = bufferStart_ + static_cast<std::int64_t>(bufferSize_);
    if (!failed_ && position >= bufferStart_ && position <= end && bufferSize_ > 0) {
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
    bufferSize_ = 0;
    index_ = 0;
    bufferStart_ = position;
    endOfFile_ = false;
    return true;
}

}  // namespace zv::gateway::outbound
