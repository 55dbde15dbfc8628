// Puts a keyed store that a stopped writer left inconsistent back in order:
// the index and the free chain are made anew from the records the index
// names and the records themselves.
#pragma once

#include <cstdint>
#include <string>

namespace zv::gateway::store {

// The new index is written under this extension and renamed over the old.
inline constexpr const char* kRebuiltIndexExtension = ".ZI$";

struct StoreRebuildResult {
    bool rebuilt = false;          // the new index is in place
    std::uint32_t entries = 0;     // live records indexed
    std::uint32_t freed = 0;       // records put on the free chain
    std::uint32_t duplicates = 0;  // live records freed because an earlier record has their key
};

// Rebuilds BASE.ZVI from the entries it holds and BASE.ZVD, keeping the
// index header's record length and creation parameter. A record stays live
// when an entry names it, its inUse byte is 1 and its key is not empty and
// ends before that byte; of several such records with equal keys the
// lowest-numbered one stays. Every other record is freed (inUse 0) and
// chained in ascending order: a record that a put stopped in front of its
// index entry is dropped, as the put did not happen, and so is a record a
// removal had freed. A partial record at the end of the data file is cut
// off. The data file is changed in place (only free records and the cut)
// and flushed first, then the new index is written aside (BASE.ZI$) and
// renamed over the old one; a rebuild stopped at any point leaves the same
// records live, so doing it again gives the same store. Fails, changing
// nothing, when the index header cannot be read or names a record length
// below the shortest usable one.
StoreRebuildResult rebuildKeyedStore(const std::string& basePath);

}  // namespace zv::gateway::store
