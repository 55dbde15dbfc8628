// Keys decoded from the bytes a terminal sends: ANSI cursor and function key
// sequences (CSI and SS3 forms, xterm and Linux console), Ctrl-Enter as LF,
// CSI 13;5u and CSI 27;5;13~, F10 as Ctrl-Enter, UTF-8 characters as CP437,
// Ctrl-C as kKeyCtrlC, Ctrl with a letter reported as a modified key as the
// control byte it stands for.
// A lone ESC is Esc: on a terminal when nothing follows within a short time,
// otherwise when the next byte does not start a sequence (that byte is kept
// for the next key). The end of the input reads as Esc, again and again.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/keys.h"

namespace zv::ui {

// Milliseconds to wait for the rest of a sequence after ESC on a terminal.
constexpr int kEscapeTimeoutMs = 60;

class KeyDecoder {
  public:
    // readByte(timeoutMs): a byte 0..255, platform::kInputTimeout or
    // platform::kInputEnd (timeoutMs < 0 waits for ever).
    explicit KeyDecoder(std::function<int(int)> readByte);

    // The next key, or nullopt when no key came within timeoutMs (< 0: wait).
    std::optional<Key> next(int timeoutMs = -1);
    // True while bytes already read wait to be decoded.
    bool hasPending() const { return !pending_.empty(); }
    // True when the last key was an Esc standing for the end of the input.
    bool endOfInput() const { return endOfInput_; }

  private:
    int byte(int timeoutMs);
    Key afterEscape();
    Key controlSequence();
    Key utf8(int lead);

    std::function<int(int)> readByte_;
    std::vector<int> pending_;
    bool endOfInput_ = false;
};

// Decodes a whole byte string as a non-terminal input would be (for scripts
// and tests); the Esc keys of the end of input are not included.
std::vector<Key> decodeKeys(std::string_view bytes);

}  // namespace zv::ui
