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
    }
}

// The next byte without taking it, or -1 at the end of the file.
int ExportLineReader::peek() {
    if (index_ < buffer_.size()) {
        return static_cast<unsigned char>(buffer_[index_]);
    }
    if (endOfFile_) {
        return -1;
    }
    bufferStart_ += static_cast<std::int64_t>(buffer_.size());
    buffer_.resize(kBlockSize);
    index_ = 0;
    long got = file_.read(buffer_.data(), buffer_.size());
    if (got <= 0) {
        if (got < 0) {
            failed_ = true;
        }
        buffer_.clear();
        endOfFile_ = true;
        return -1;
    }
    buffer_.resize(static_cast<std::size_t>(got));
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
    buffer_.clear();
    index_ = 0;
    bufferStart_ = position;
    endOfFile_ = false;
    if (!file_.seek(position)) {
        failed_ = true;
        endOfFile_ = true;
        return false;
    }
    return true;
}

}  // namespace zv::gateway::outbound
