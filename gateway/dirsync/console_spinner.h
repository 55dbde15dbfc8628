// The progress spinner of long directory passes: each step writes the next of
// | / - \ and a backspace to the console only (never to the log), and only
// when standard output is a terminal.
#pragma once

namespace zv::gateway::dirsync {

// One process-wide spinner.
void advanceSpinner();

}  // namespace zv::gateway::dirsync
