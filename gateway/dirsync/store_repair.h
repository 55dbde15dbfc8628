// A keyed store that a stopped run left inconsistent (a record that neither
// the index nor the free chain names, a chain through a live record, an
// entry of a freed record) is rebuilt from its records before a writer of
// directory synchronisation changes it again.
#pragma once

#include <cstdint>
#include <string>

namespace zv::gateway::dirsync {

// Checks the store BASE (.ZVI/.ZVD) and rebuilds it when the check finds
// faults and its records have the expected length; logs what it did under
// the name `shownName`. A store that is missing or cannot be read is left
// to its writer, which reports it.
void repairStoreLeftUnfinished(const std::string& base, const std::string& shownName,
                               std::uint16_t recordLength);

}  // namespace zv::gateway::dirsync
