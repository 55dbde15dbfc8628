// Host table exchange. Being built: a received directory message is not
// handled yet (it stays queued, nothing is lost) and no table is sent.
#include "gateway/dirsync/host_exchange.h"

namespace zv::gateway::dirsync {

DirectoryResult sendTableToHost(const control::RunContext&, const std::string&,
                                const std::string&) {
    return DirectoryResult::NotHandled;
}

void sendAllTablesToHost(const control::RunContext&, const std::string&) {}

void sendAllTablesToAllHosts(const control::RunContext&) {}

void broadcastChangedTable(const control::RunContext&, const std::string&) {}

DirectoryResult receiveHostDirectory(const control::RunContext&, const std::string&,
                                     const std::string&) {
    return DirectoryResult::NotHandled;
}

void checkLocalHostTables(const control::RunContext&) {}

}  // namespace zv::gateway::dirsync
