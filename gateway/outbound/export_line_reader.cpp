// Buffered line reading of EXPORT.DAT with positions.
#include "gateway/outbound/export_line_reader.h"

namespace zv::gateway::outbound {

namespace {
constexpr std::size_t kBlockSize = 65536;
}

ExportLineReader::ExportLineReader(platform::DosFile& file) : file_(file) {
    if (!file_.seek(0)) {
        failed_ = true;
        endOfFile_ = true;
        filePosition_ = -1;
    }
}

// The next byte without taking it, or -1 at the end of the file. The block
// read last stays in the buffer at the end of the file too, so a reader that
// comes back to a position inside it reads nothing twice.
int ExportLineReader::peek() {
    if (index_ < buffer_.size()) {
        return static_cast<unsigned char>(buffer_[index_]);
    }
    if (endOfFile_) {
        return -1;
    }
    const std::int64_t next = bufferStart_ + static_cast<std::int64_t>(buffer_.size());
    if (filePosition_ != next && !file_.seek(next)) {
        failed_ = true;
        endOfFile_ = true;
        return -1;
    }
    block_.resize(kBlockSize);
    long got = file_.read(block_.data(), block_.size());
    if (got <= 0) {
        if (got < 0) {
            failed_ = true;
        }
        filePosition_ = -1;
        endOfFile_ = true;
        return -1;
    }
    block_.resize(static_cast<std::size_t>(got));
    buffer_.swap(block_);
    bufferStart_ = next;
    filePosition_ = next + got;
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
    buffer_.clear();
    index_ = 0;
    bufferStart_ = position;
    endOfFile_ = false;
    if (!file_.seek(position)) {
        failed_ = true;
        endOfFile_ = true;
        return false;
    }
    filePosition_ = position;
    return true;
}

}  // namespace zv::gateway::outbound
