// The real terminal: the process's console (platform/terminal.h) with keys
// decoded from its bytes. start() enters the full screen, stop() returns to
// the console (for prompts between screens, and at exit).
#pragma once

#include "platform/terminal.h"
#include "ui/key_decoder.h"
#include "ui/terminal.h"

namespace zv::ui {

class ConsoleTerminal final : public Terminal {
  public:
    ConsoleTerminal();
    bool start() { return console_.start(); }
    void stop() { console_.stop(); }
    bool active() const { return console_.active(); }

    void show(const Screen& screen) override;
    // When input is not a terminal a timed read does not take a scripted
    // key: it waits the time and answers nullopt (timed waits are for people).
    // Ctrl-C from a keyboard in the full screen interrupts the program, also
    // when the terminal reports it as a modified key rather than a signal.
    std::optional<Key> readKey(int timeoutMs) override;
    void invalidate() override { console_.invalidate(); }

  private:
    platform::TextConsole console_;
    KeyDecoder decoder_;
};

}  // namespace zv::ui
