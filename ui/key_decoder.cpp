// Key decoding. Sequences are read byte by byte with a short timeout after
// ESC; a sequence cut short or not known is dropped, never shown as text.
#include "ui/key_decoder.h"

#include <string>

#include "platform/terminal.h"

namespace zv::ui {

namespace {

constexpr Key kNoKey = 0;

// Ctrl is bit 2 of (modifier - 1) in xterm's modifier parameter.
bool hasCtrl(int modifier) {
    return modifier > 1 && ((modifier - 1) & 4) != 0;
}
bool hasShift(int modifier) {
    return modifier > 1 && ((modifier - 1) & 1) != 0;
}

// The final byte shared by ESC O and ESC [ sequences: the cursor keys, Home,
// End and F1-F4.
Key cursorOrFunctionKey(int final) {
    switch (final) {
        case 'A':
            return kKeyUp;
        case 'B':
            return kKeyDown;
        case 'C':
            return kKeyRight;
        case 'D':
            return kKeyLeft;
        case 'H':
            return kKeyHome;
        case 'F':
            return kKeyEnd;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return kKeyF1 + (final - 'P');
        default:
            return kNoKey;
    }
}

Key tildeKey(int number) {
    switch (number) {
        case 1:
        case 7:
            return kKeyHome;
        case 2:
            return kKeyIns;
        case 3:
            return kKeyDel;
        case 4:
        case 8:
            return kKeyEnd;
        case 5:
            return kKeyPgUp;
        case 6:
            return kKeyPgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return kKeyF1 + (number - 11);
        case 17:
        case 18:
        case 19:
        case 20:
            return kKeyF6 + (number - 17);
        case 21:
            return kKeyCtrlEnter;  // F10
        default:
            return kNoKey;
    }
}

// The key of a byte below 0x20 or DEL; kNoKey for the controls the UI does
// not use.
Key controlByteKey(int b) {
    switch (b) {
        case 3:
            return kKeyCtrlC;
        case 8:
        case 127:
            return kKeyBackspace;
        case 9:
            return kKeyTab;
        case 10:
            return kKeyCtrlEnter;
        case 13:
            return kKeyEnter;
        case 27:
            return kKeyEsc;
        default:
            return kNoKey;
    }
}

// A key given by its character code and modifiers (CSI u, CSI 27;m;c~).
// Ctrl with a letter or one of @ [ \ ] ^ _ is the control byte the plain
// terminal would have sent, so a terminal reporting modified keys types the
// same keys as one that does not.
Key codedKey(int code, int modifier) {
    if (hasCtrl(modifier) && code != 13 &&
        ((code >= '@' && code <= '_') || (code >= 'a' && code <= 'z'))) {
        return controlByteKey(code & 0x1F);
    }
    switch (code) {
        case 13:
            return hasCtrl(modifier) ? kKeyCtrlEnter : kKeyEnter;
        case 9:
            return hasShift(modifier) ? kKeyShiftTab : kKeyTab;
        case 27:
            return kKeyEsc;
        case 8:
        case 127:
            return kKeyBackspace;
        default:
            return (code >= 0x20 && code < 0x7F) ? code : kNoKey;
    }
}

}  // namespace

KeyDecoder::KeyDecoder(std::function<int(int)> readByte) : readByte_(std::move(readByte)) {}

int KeyDecoder::byte(int timeoutMs) {
    if (!pending_.empty()) {
        int first = pending_.front();
        pending_.erase(pending_.begin());
        return first;
    }
    return readByte_(timeoutMs);
}

std::optional<Key> KeyDecoder::next(int timeoutMs) {
    endOfInput_ = false;
    for (;;) {
        int b = byte(timeoutMs);
        if (b == platform::kInputTimeout) {
            return std::nullopt;
        }
        if (b == platform::kInputEnd) {
            endOfInput_ = true;
            return kKeyEsc;
        }
        Key key = kNoKey;
        if (b == 27) {
            key = afterEscape();
        } else if (b < 0x20 || b == 127) {
            key = controlByteKey(b);
        } else if (b >= 0x80) {
            key = utf8(b);
        } else {
            key = b;
        }
        if (key != kNoKey) {
            return key;
        }
    }
}

Key KeyDecoder::afterEscape() {
    int b = byte(kEscapeTimeoutMs);
    if (b == platform::kInputTimeout || b == platform::kInputEnd) {
        return kKeyEsc;
    }
    if (b == '[') {
        return controlSequence();
    }
    if (b == 'O') {
        int final = byte(kEscapeTimeoutMs);
        return final == 'M' ? kKeyEnter : cursorOrFunctionKey(final);
    }
    pending_.push_back(b);  // a lone Esc; the byte starts the next key
    return kKeyEsc;
}

Key KeyDecoder::controlSequence() {
    std::vector<int> numbers{0};
    bool any = false;
    int b = byte(kEscapeTimeoutMs);
    if (b == '[') {  // Linux console F1..F5: ESC [ [ A..E
        int final = byte(kEscapeTimeoutMs);
        return (final >= 'A' && final <= 'E') ? kKeyF1 + (final - 'A') : kNoKey;
    }
    for (;; b = byte(kEscapeTimeoutMs)) {
        if (b < 0) {
            return kNoKey;
        }
        if (b >= '0' && b <= '9') {
            numbers.back() = numbers.back() * 10 + (b - '0');
            any = true;
            if (numbers.back() > 100000) {
                numbers.back() = 100000;
            }
        } else if (b == ';') {
            numbers.push_back(0);
        } else if (b >= 0x20 && b <= 0x3F) {
            continue;  // private markers and intermediates
        } else if (b >= 0x40 && b <= 0x7E) {
            break;
        } else {
            return kNoKey;
        }
    }
    auto number = [&](std::size_t i) { return i < numbers.size() ? numbers[i] : 0; };
    switch (b) {
        case 'Z':
            return kKeyShiftTab;
        case 'u':
            return any ? codedKey(number(0), number(1)) : kNoKey;
        case '~':
            if (number(0) == 27) {
                return codedKey(number(2), number(1));
            }
            return tildeKey(number(0));
        default:
            return cursorOrFunctionKey(b);
    }
}

Key KeyDecoder::utf8(int lead) {
    int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                : 1;
    if (length == 1) {
        return lead;  // not UTF-8: the byte itself
    }
    char32_t code = static_cast<char32_t>(lead & (0x3F >> (length - 1)));
    std::vector<int> taken;
    for (int i = 1; i < length; ++i) {
        int b = byte(kEscapeTimeoutMs);
        if (b < 0x80 || b > 0xBF) {
            if (b >= 0) {
                taken.push_back(b);
            }
            pending_.insert(pending_.begin(), taken.begin(), taken.end());
            return lead;
        }
        taken.push_back(b);
        code = (code << 6) | static_cast<char32_t>(b & 0x3F);
    }
    std::optional<unsigned char> shown = platform::unicodeToCp437(code);
    return shown && *shown >= 0x20 ? *shown : kNoKey;
}

std::vector<Key> decodeKeys(std::string_view bytes) {
    std::size_t at = 0;
    KeyDecoder decoder([&](int) {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : platform::kInputEnd;
    });
    std::vector<Key> keys;
    while (at < bytes.size() || decoder.hasPending()) {
        std::optional<Key> key = decoder.next();
        if (!key || decoder.endOfInput()) {
            break;
        }
        keys.push_back(*key);
    }
    return keys;
}

}  // namespace zv::ui
