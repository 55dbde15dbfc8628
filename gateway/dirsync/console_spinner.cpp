// The console spinner: standard output only, flushed at every step so the
// mark turns in place while a long pass runs. When standard output is not a
// terminal (a log file, cron mail) it writes nothing.
#include "gateway/dirsync/console_spinner.h"

#include <cstdio>

#include "platform/terminal.h"

namespace zv::gateway::dirsync {

void advanceSpinner() {
    static const char kMarks[] = {'|', '/', '-', '\\'};
    static int next = 0;
    if (!platform::standardOutputIsTerminal()) {
        return;
    }
    std::fputc(kMarks[next], stdout);
    std::fputc('\b', stdout);
    std::fflush(stdout);
    next = (next + 1) % 4;
}

}  // namespace zv::gateway::dirsync
