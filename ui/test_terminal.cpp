// The scripted terminal of the unit tests.
#include "ui/test_terminal.h"

#include <cstdio>
#include <cstdlib>

namespace zv::ui {

// Scripted keys wait in keys_, and readKey takes them from the front, first saving a copy of the
// last shown screen in atKeys_. A screen must therefore be shown before the read that should
// record it.
TestTerminal::TestTerminal(std::vector<Key> keys) : keys_(keys.begin(), keys.end()) {}

void TestTerminal::addKeys(const std::vector<Key>& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void TestTerminal::type(std::string_view text) {
    for (char c : text) {
        // Where char is signed, byte 0xE9 is -23; the cast makes it 233.
        keys_.push_back(static_cast<unsigned char>(c));
    }
}

void TestTerminal::show(const Screen& screen) {
    shown_ = screen;
}

std::optional<Key> TestTerminal::readKey(int timeoutMs) {
    if (keys_.empty()) {
        if (timeoutMs >= 0) {
            return std::nullopt;
        }
        // The count is never reset, even by addKeys: 10000 Esc answers are given, the 10001st
        // aborts.
        if (++escapesAfterEnd_ > 10000) {
            std::fprintf(stderr,
                         "TestTerminal: the script ended and Esc does not end the screen\n");
            std::abort();
        }
        // The made-up Esc is recorded too, so keysRead can exceed the script's length.
        atKeys_.push_back(shown_);
        return kKeyEsc;
    }
    atKeys_.push_back(shown_);
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace zv::ui
