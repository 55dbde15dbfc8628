// ccpo as the cc:Mail utilities. Each takes the whole command tail
// ("NAME/1 ACCOUNT PASSWORD PATH @FILE KEYWORDS") and returns the exit code.
#pragma once

#include <string>

namespace zv::sim {

// IMPORT.EXE: messages from the response file (no keyword), or directory
// changes with DIRECTORY/PROP.
int runImportUtility(const std::string& tail);
// EXPORT.EXE: END/1 (one waiting message, with FILES/DETACH and FORMAT/FAN),
// DIRECTORY/PROP, DIRECTORY/LL or HEADINGS.
int runExportUtility(const std::string& tail);

}  // namespace zv::sim
