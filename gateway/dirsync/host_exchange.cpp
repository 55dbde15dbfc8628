// Host table exchange. Not built yet: a received directory message is not
// handled (it stays queued, nothing is lost) and no table is compared.
#include "gateway/dirsync/host_exchange.h"

namespace zv::gateway::dirsync {

DirectoryResult receiveHostDirectory(const control::RunContext&, const std::string&,
                                     const std::string&) {
    return DirectoryResult::NotHandled;
}

DirectoryResult sendTableToHost(const control::RunContext&, const std::string&,
                                const std::string&) {
    return DirectoryResult::NotHandled;
}

void checkLocalHostTables(const control::RunContext&) {}

}  // namespace zv::gateway::dirsync
