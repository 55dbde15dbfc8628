// The directory-synchronisation blocks. Not built yet: nothing is due.
#include "gateway/dirsync/schedule.h"

namespace zv::gateway::dirsync {

void runStartOfRunBlock(control::RunContext& context) { context.inWindow = false; }
void runEndOfRunBlock(control::RunContext&) {}

}  // namespace zv::gateway::dirsync
