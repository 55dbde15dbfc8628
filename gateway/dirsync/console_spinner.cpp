// The console spinner: standard output only, flushed at every step so the
// mark turns in place while a long pass runs.
#include "gateway/dirsync/console_spinner.h"

#include <cstdio>

namespace zv::gateway::dirsync {
namespace {

void writeMark(int& next) {
    static const char kMarks[] = {'|', '/', '-', '\\'};
    std::fputc(kMarks[next], stdout);
    std::fputc('\b', stdout);
    std::fflush(stdout);
    next = (next + 1) % 4;
}

}  // namespace

void advanceSpinner() {
    static int next = 0;
    writeMark(next);
}

void ConsoleSpinner::step() {
    writeMark(next_);
}

}  // namespace zv::gateway::dirsync
