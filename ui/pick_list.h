// Pick lists and menus: a window over the given area holding one item a
// line, a highlighted bar moved with Up, Down, Home, End, PgUp and PgDn;
// Enter chooses, Esc cancels. Optional digit hot keys choose an item at once;
// keys named by the caller (Ins, Del, F-keys of a list editor) end the list
// with the highlighted item and that key. Long lists scroll.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/display.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace zv::ui {

struct PickList {
    Rect area;  // the window, border included
    std::string title;
    Border border = Border::Single;
    std::uint8_t attribute = 0x17;        // items
    std::uint8_t borderAttribute = 0x1F;  // border and title
    std::uint8_t barAttribute = 0x71;     // the highlighted item
    bool shadow = false;
    int initial = 0;  // item highlighted when the list opens (clamped)
    // Digits 1..9 choose items 1..9 directly, as if highlighted and Enter pressed.
    bool digitHotKeys = false;
    // Keys that end the list with the highlighted item, e.g. Ins and Del.
    std::vector<Key> exitKeys;
    // Help category while the list is open (0: leave the current one).
    int helpCategory = 0;
};

struct PickResult {
    // The item chosen (from 0); -1 after Esc, and for an exit key on an
    // empty list.
    int index = -1;
    // What ended the list: kKeyEnter (also for a hot key), kKeyEsc or an exit key.
    Key key = kKeyEsc;
    // The item highlighted when the list ended (for reopening on it).
    int highlighted = 0;
};

// Opens the list's window, runs it, closes the window.
PickResult runPickList(Display& display, const PickList& list,
                       const std::vector<std::string>& items);

}  // namespace zv::ui
