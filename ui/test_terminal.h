// A scripted terminal for tests: keys are taken from a list; the screen shown
// at each key read is kept, so a test sees what the user saw when pressing it.
// When the script is used up a waiting read answers Esc, a timed read nullopt.
#pragma once

#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

#include "ui/terminal.h"

namespace zv::ui {

class TestTerminal final : public Terminal {
  public:
    TestTerminal() = default;
    explicit TestTerminal(std::vector<Key> keys);

    void addKeys(const std::vector<Key>& keys);
    // Adds each byte of the text as a character key.
    void type(std::string_view text);

    void show(const Screen& screen) override;
    std::optional<Key> readKey(int timeoutMs) override;

    // The screen last shown.
    const Screen& shown() const { return shown_; }
    // The screen shown when the n-th key (from 0) was read.
    const Screen& screenAtKey(std::size_t n) const { return atKeys_.at(n); }
    std::size_t keysRead() const { return atKeys_.size(); }
    std::size_t keysLeft() const { return keys_.size(); }

  private:
    std::deque<Key> keys_;
    Screen shown_;
    std::vector<Screen> atKeys_;
    long escapesAfterEnd_ = 0;  // a screen that never ends aborts the test
};

}  // namespace zv::ui
