// The exchange of host user tables with the partner hosts listed in
// ZVCCMAIL.DA: received "Directory for Host" messages, answered "Send
// Directory for Host" requests, and the level-0 partners' tables.
#pragma once

#include <string>

#include "gateway/control/run_context.h"
#include "gateway/dirsync/directory_result.h"

namespace zv::gateway::dirsync {

// Applies a received table (the parcel in OPARCEL\) from host `host`.
DirectoryResult receiveHostDirectory(const control::RunContext& context,
                                     const std::string& parcelName, const std::string& host);

// Sends the user table `table` to the partner host `host`.
DirectoryResult sendTableToHost(const control::RunContext& context, const std::string& table,
                                const std::string& host);

// Compares the level-0 partners' tables with their copies.
void checkLocalHostTables(const control::RunContext& context);

}  // namespace zv::gateway::dirsync
