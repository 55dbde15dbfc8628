// The repair of a keyed store before directory synchronisation writes it.
#include "gateway/dirsync/store_repair.h"

#include "gateway/control/activity_log.h"
#include "gateway/store/store_check.h"
#include "gateway/store/store_rebuild.h"

namespace zv::gateway::dirsync {

// Checks a store and, if it is damaged, rebuilds it in place, reporting the outcome only to the
// log; the caller gets no result and continues either way.
void repairStoreLeftUnfinished(const std::string& base, const std::string& shownName,
                               std::uint16_t recordLength) {
    const store::StoreCheckResult check = store::checkKeyedStore(base);
    // A record length other than the caller's stops the repair even when faults were found, so a
    // store of another layout is not rebuilt.
    if (!check.opened || check.faults.empty() || check.recordLength != recordLength) {
        return;
    }
    const store::StoreRebuildResult rebuilt = store::rebuildKeyedStore(base);
    if (rebuilt.rebuilt) {
        control::logPrintf("User store %s was left unfinished (%s): rebuilt with %u user(s)\n",
                           shownName.c_str(), check.faults.front().c_str(), rebuilt.entries);
    } else {
        control::logPrintf("Error rebuilding user store %s\a\n", shownName.c_str());
    }
}

}  // namespace zv::gateway::dirsync
