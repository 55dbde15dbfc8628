// Writes a queue file in large blocks and remembers whether every write
// succeeded, so a file that was not written whole is never handed on.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace zv::gateway::outbound {

class BufferedWriter {
  public:
    explicit BufferedWriter(platform::DosFile& file) : file_(file) {}

    void put(std::string_view text);
    // Writes what is still buffered; true when every write succeeded.
    bool finish();
    bool failed() const { return failed_; }

  private:
    platform::DosFile& file_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace zv::gateway::outbound
