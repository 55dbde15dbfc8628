// The cc:Mail user scan: EXPORT.EXE writes the post office directory into
// ZVCCMAIL.EXP, then each mapping row's host user store (HOST.ZVI/.ZVD) and
// user table (HOST.TAB) are brought in line with that row's post office.
// Each added or removed user becomes an entry of the incremental SMF-71
// update; a table that changed is broadcast to the exchange partners. What
// a stopped scan announced and recorded is sent again by the next scan
// (ZVCCMAIL.ANN), before anything else.
#pragma once

#include <string>

#include "gateway/control/run_context.h"
#include "gateway/dirsync/user_scan_journal.h"

namespace zv::gateway::dirsync {

inline constexpr const char* kDirectoryExportFile = "ZVCCMAIL.EXP";

// The whole scan. False when EXPORT.EXE failed (the schedule retries in a
// later run); true otherwise, also when there is no mapping table. Ends the
// program with 1 when EXPORT.EXE cannot be started and with 255 when a
// host's store or table can be neither opened nor created.
bool runUserScan(const control::RunContext& context);

// One post office pass over the export already in PUBLIC\ZVCCMAIL.EXP for
// the row (post office, host, workgroup). The SMF-71 update must have been
// begun by the caller. Every added or removed user and a changed table are
// in the journal before the store or the table records them; once the
// journal fails, the pass changes nothing more (nor does any later one).
void scanPostOffice(const control::RunContext& context, const std::string& postOffice,
                    const std::string& host, const std::string& workgroup, ScanJournal& journal);
// The same pass without a scan around it (tests, tools): its journal is
// removed when it ends.
void scanPostOffice(const control::RunContext& context, const std::string& postOffice,
                    const std::string& host, const std::string& workgroup);

}  // namespace zv::gateway::dirsync
