// What the directory functions tell inbound processing about a received
// directory message: Done, and the message and its parcels are removed; or
// NotHandled, and it stays queued for a later run.
#pragma once

namespace zv::gateway::dirsync {

enum class DirectoryResult { Done, NotHandled };

}  // namespace zv::gateway::dirsync
