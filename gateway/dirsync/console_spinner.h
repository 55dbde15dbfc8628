// The progress spinner of long directory passes: each step writes the next of
// | / - \ and a backspace to the console only (never to the log).
#pragma once

namespace zv::gateway::dirsync {

// One process-wide spinner.
void advanceSpinner();

// A spinner of its own, for a pass that starts its marks afresh.
class ConsoleSpinner {
  public:
    void step();

  private:
    int next_ = 0;
};

}  // namespace zv::gateway::dirsync
