// Key codes of the text UI. A character key is its byte (0x20..0xFF, CP437);
// control keys keep their DOS codes (Enter 13, Esc 27, Tab 9, Backspace 8,
// Ctrl-Enter 10 as DOS reads it); the other keys are 0x100 and above.
#pragma once

namespace zv::ui {

using Key = int;

constexpr Key kKeyCtrlC = 3;  // the interrupt key, where it arrives as a key
constexpr Key kKeyBackspace = 8;
constexpr Key kKeyTab = 9;
constexpr Key kKeyCtrlEnter = 10;  // also F10, for terminals that cannot send Ctrl-Enter
constexpr Key kKeyEnter = 13;
constexpr Key kKeyEsc = 27;

constexpr Key kKeyShiftTab = 0x100;
constexpr Key kKeyUp = 0x101;
constexpr Key kKeyDown = 0x102;
constexpr Key kKeyLeft = 0x103;
constexpr Key kKeyRight = 0x104;
constexpr Key kKeyHome = 0x105;
constexpr Key kKeyEnd = 0x106;
constexpr Key kKeyPgUp = 0x107;
constexpr Key kKeyPgDn = 0x108;
constexpr Key kKeyIns = 0x109;
constexpr Key kKeyDel = 0x10A;
constexpr Key kKeyF1 = 0x111;  // F1..F9 are kKeyF1 + 0..8
constexpr Key kKeyF2 = 0x112;
constexpr Key kKeyF3 = 0x113;
constexpr Key kKeyF4 = 0x114;
constexpr Key kKeyF5 = 0x115;
constexpr Key kKeyF6 = 0x116;
constexpr Key kKeyF7 = 0x117;
constexpr Key kKeyF8 = 0x118;
constexpr Key kKeyF9 = 0x119;

// True for keys that type a character into a field.
constexpr bool isCharacterKey(Key key) {
    return key >= 0x20 && key <= 0xFF && key != 0x7F;
}

}  // namespace zv::ui
