// SMF-71 update. Not built yet: a received update is not handled (it stays
// queued, nothing is lost).
#include "gateway/dirsync/smf71_update.h"

namespace zv::gateway::dirsync {

DirectoryResult applySmf71Update(const control::RunContext&, const std::string&) {
    return DirectoryResult::NotHandled;
}

}  // namespace zv::gateway::dirsync
