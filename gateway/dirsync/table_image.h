// A host user table held in memory for one post office pass and written back
// once. Every change works on the entries exactly as the in-place table
// operations do on the file (same positioning, same ripple and cut), so the
// file written back is the one they would have left; it is written beside
// the table and renamed over it, and only when some operation would have
// written to the file, so the table's time stamp changes only then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"

namespace zv::gateway::dirsync {

class TableImage {
  public:
    // Reads the whole open table (whole entries, and a partial last entry kept
    // as trailing bytes). False on a read error.
    bool load(platform::DosFile& table);

    std::uint32_t count() const { return static_cast<std::uint32_t>(order_.size()); }
    const std::string& entry(std::uint32_t index) const { return pool_[order_[index]]; }

    // As store::putTableEntry and store::removeTableEntry.
    bool put(const std::string& entry);
    bool remove(std::string_view key);
    // As addressing::findTableUser on the file.
    std::optional<std::string> findUser(std::string_view shortName) const;

    // True once an operation would have written to the file.
    bool changed() const { return changed_; }
    // Writes the entries to `temporary` and renames it over `target`.
    bool writeBack(const std::string& temporary, const std::string& target) const;

  private:
    struct Place {
        std::uint32_t index = 0;
        bool equal = false;
    };
    std::vector<std::string> pool_;     // entries, in the order they were added
    std::vector<std::uint32_t> order_;  // the file's order, as indices into pool_
    std::string tail_;                  // bytes of a partial last entry
    bool changed_ = false;

    Place position(std::string_view sought) const;
};

}  // namespace zv::gateway::dirsync
