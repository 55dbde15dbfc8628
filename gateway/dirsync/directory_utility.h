// The cc:Mail utility runs of directory synchronisation: EXPORT.EXE writing
// the post office directory and IMPORT.EXE reading directory changes, both
// logged in to the post office and given a file in PUBLIC\ with DIRECTORY/PROP.
#pragma once

#include "gateway/control/run_context.h"

namespace zv::gateway::dirsync {

// Runs `program` ("EXPORT.EXE" or "IMPORT.EXE") on `fileName` and gives its
// result the shared handling under `label` ("EXPORT" or "IMPORT"): ends the
// program with 1 when the utility cannot be started. The exit code.
int runDirectoryUtility(const control::RunContext& context, const char* program, const char* label,
                        const char* fileName);

}  // namespace zv::gateway::dirsync
