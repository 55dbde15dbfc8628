// Consistency check of a keyed store's two files, read as they are on disk
// without the store's own operations: header, index length, entry order and
// prefixes, the records the entries name, the free chain and the inUse bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv::gateway::store {

struct StoreCheckResult {
    bool opened = false;             // both files could be opened and read
    std::uint16_t recordLength = 0;  // from the header
    std::uint16_t creationParameter = 0;
    std::uint32_t freeHead = 0;
    std::uint32_t entries = 0;        // whole index entries
    std::uint32_t freeRecords = 0;    // records on the free chain
    std::vector<std::string> faults;  // one line of text per fault, empty when sound
};

// Checks BASE.ZVI and BASE.ZVD (opened read-only; nothing is written).
StoreCheckResult checkKeyedStore(const std::string& basePath);

}  // namespace zv::gateway::store
