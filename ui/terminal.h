// The abstract terminal the UI runs on: a key source and a place to show the
// screen. ConsoleTerminal is the real one, TestTerminal the scripted one.
#pragma once

#include <optional>

#include "ui/keys.h"
#include "ui/screen.h"

namespace zv::ui {

class Terminal {
  public:
    virtual ~Terminal() = default;
    // Shows the screen as it is now.
    virtual void show(const Screen& screen) = 0;
    // The next key; timeoutMs < 0 waits for ever. nullopt when the time ran out.
    virtual std::optional<Key> readKey(int timeoutMs) = 0;
    // Something else wrote on the terminal (a child program): the next show
    // draws the whole screen again.
    virtual void invalidate() {}
};

}  // namespace zv::ui
