// The progress mark of the long directory passes: one of | / - \ in turn,
// followed by a backspace, written to the console only (never the log).
#pragma once

namespace zv::gateway::dirsync {

class ConsoleSpinner {
  public:
    void step();

  private:
    int next_ = 0;
};

}  // namespace zv::gateway::dirsync
