// The line reader of the settings file and every text table. A line ends at
// the first CR or LF, and the LFs right after that terminator are skipped as
// well (CR LF and LF end one line; LF LF is one end; CR CR is an empty line).
// A line longer than the piece size comes back in pieces.
#include "common/line_reader.h"

namespace zv::common {

namespace {
constexpr std::size_t kReadBlock = 4096;
}

LineReader::LineReader(platform::DosFile& file, std::size_t maxPiece)
    : file_(file), maxPiece_(maxPiece == 0 ? kMaxLinePiece : maxPiece) {}

// Appends the next block of the file to the buffer; false at the end of the
// file or on a read error (then failed() tells which).
bool LineReader::fill() {
    if (eof_) {
        return false;
    }
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    char block[kReadBlock];
    long count = file_.read(block, sizeof block);
    if (count <= 0) {
        eof_ = true;
        failed_ = count < 0;
        return false;
    }
    buffer_.append(block, static_cast<std::size_t>(count));
    return true;
}

int LineReader::peek() {
    if (start_ >= buffer_.size() && !fill()) {
        return -1;
    }
    return static_cast<unsigned char>(buffer_[start_]);
}

bool LineReader::readLine(std::string& line) {
    line.clear();
    if (peek() < 0) {
        return false;
    }
    for (;;) {
        int c = peek();
        if (c < 0) {
            return true;
        }
        if (c == '\r' || c == '\n') {
            break;
        }
        if (line.size() == maxPiece_) {
            return true;  // the rest of a long line is the next line
        }
        line += static_cast<char>(c);
        ++start_;
    }
    ++start_;  // the terminator
    while (peek() == '\n') {
        ++start_;
    }
    return true;
}

}  // namespace zv::common
