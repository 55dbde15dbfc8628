// SMF-71 directory synchronisation: received directory updates from the
// MHS hosts ("NME-CMP-" messages) applied to the cc:Mail directory.
#pragma once

#include <string>

#include "gateway/control/run_context.h"
#include "gateway/dirsync/directory_result.h"

namespace zv::gateway::dirsync {

// Applies the received update whose parcel lies in OPARCEL\.
DirectoryResult applySmf71Update(const control::RunContext& context, const std::string& parcelName);

}  // namespace zv::gateway::dirsync
