// The reader of every text table: a line ends at the first CR or LF, the LFs
// right after that terminator are skipped too, and a line is read in pieces
// of at most 149 bytes (a longer line comes back as several lines).
#pragma once

#include <cstddef>
#include <string>

#include "platform/dos_file.h"

namespace zv::common {

constexpr std::size_t kMaxLinePiece = 149;

class LineReader {
  public:
    // Reads from the file's current position; the file stays open and owned
    // by the caller.
    explicit LineReader(platform::DosFile& file, std::size_t maxPiece = kMaxLinePiece);
    // The next line without its terminator; false at the end of the file.
    bool readLine(std::string& line);
    // True when reading stopped at a read error rather than the end of the file.
    bool failed() const { return failed_; }

  private:
    platform::DosFile& file_;
    std::size_t maxPiece_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool fill();
    int peek();
};

}  // namespace zv::common
