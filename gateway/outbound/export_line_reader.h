// Line reading of EXPORT.DAT with file positions, so a reader can come back
// to the start of the text. A line ends at CR or LF, the LFs right behind a
// line end are skipped too, and a line longer than 149 bytes comes back as
// several lines (a line of exactly 149 bytes is one line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos_file.h"

namespace zv::gateway::outbound {

constexpr std::size_t kExportLineWidth = 149;

class ExportLineReader {
  public:
    // Reads from the start of the file, at offsets (the file's own position
    // is left alone); the file stays owned by the caller.
    explicit ExportLineReader(platform::DosFile& file);

    // The next line without its end, and the position of its first byte.
    // False at the end of the file or after a read error.
    bool readLine(std::string& line, std::int64_t* start = nullptr);
    bool seek(std::int64_t position);
    // Position of the next byte to be read.
    std::int64_t position() const { return bufferStart_ + static_cast<std::int64_t>(index_); }
    // True once a read or seek of the file has failed.
    bool failed() const { return failed_; }

  private:
    platform::DosFile& file_;
    // The block read last, from bufferStart_, and the next one while it is
    // read; allocated at the first read, left uninitialised.
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<char[]> block_;
    std::size_t bufferSize_ = 0;
    std::size_t index_ = 0;
    std::int64_t bufferStart_ = 0;
    bool endOfFile_ = false;  // met, or the buffer holds the file's last bytes
    bool failed_ = false;

    int peek();
    void skip() { ++index_; }
};

}  // namespace zv::gateway::outbound
