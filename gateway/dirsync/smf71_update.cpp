// SMF-71 update. Being built: nothing is written or sent yet, and a
// received update is not handled (it stays queued, nothing is lost).
#include "gateway/dirsync/smf71_update.h"

namespace zv::gateway::dirsync {

void beginSmf71Update(const control::RunContext&, bool, const std::string&) {}

void writeSmf71User(Smf71EntryMode, const store::HostUserRecord&, const std::string&,
                    const std::string&) {}

void finishSmf71Update(const control::RunContext&) {}

void runFullSmf71Update(const control::RunContext&) {}

DirectoryResult applySmf71Update(const control::RunContext&, const std::string&) {
    return DirectoryResult::NotHandled;
}

void flagWorkgroupUsers(store::KeyedStore&, const std::string&) {}

void completeWorkgroupUpdate(const control::RunContext&, store::KeyedStore&, const std::string&) {}

}  // namespace zv::gateway::dirsync
