// Consistency check of a host user table: whole entries, the header entry
// first, ascending order without duplicates, and user entries whose names
// end inside their fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv::gateway::store {

struct TableCheckResult {
    bool opened = false;
    std::uint32_t entries = 0;  // whole entries
    std::vector<std::string> faults;
};

// Checks the table file (opened read-only; nothing is written).
TableCheckResult checkHostUserTable(const std::string& path);

}  // namespace zv::gateway::store
