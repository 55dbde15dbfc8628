// The console spinner: standard output only, flushed at every step so the
// mark turns in place while a long pass runs.
#include "gateway/dirsync/console_spinner.h"

#include <cstdio>

namespace zv::gateway::dirsync {

void ConsoleSpinner::step() {
    static const char kMarks[] = {'|', '/', '-', '\\'};
    std::fputc(kMarks[next_], stdout);
    std::fputc('\b', stdout);
    std::fflush(stdout);
    next_ = (next_ + 1) % 4;
}

}  // namespace zv::gateway::dirsync
