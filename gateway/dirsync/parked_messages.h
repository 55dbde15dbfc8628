// Directory messages that arrive outside the directory-sync window wait in
// OUT\ as "%08lX.DIR" (a name the inbound scan does not pick up) until the
// first run inside the window gives them back a name without extension. Only
// names change; the message and its parcels in OPARCEL\ are left as they are.
#pragma once

#include <string>

#include "gateway/control/run_context.h"

namespace zv::gateway::dirsync {

// Renames OUT\ + `fileName` (closed by the caller) to the next free
// "%08lX.DIR" name of this run's parking counter.
void parkDirectoryMessage(const control::RunContext& context, const std::string& fileName);

// Renames every OUT\*.DIR file to the next free "%08lX" name of this run's
// releasing counter, so that this run's inbound scan finds it.
void releaseParkedMessages(const control::RunContext& context);

// Both counters back to 0, as at the start of a run (for tests).
void resetParkingCounters();

}  // namespace zv::gateway::dirsync
