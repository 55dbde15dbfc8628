// Pick lists: bar movement, Enter and Esc, digit hot keys, exit keys for the
// list editors, opening on an item, scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/display.h"
#include "ui/pick_list.h"
#include "ui/test_terminal.h"

namespace zv::ui {
namespace {

// Runs pick lists against a terminal with scripted keys and checks both the result and the screens
// drawn on the way. Each test sets up a PickList, passes it with its items to runPickList, and
// then reads the returned index and key. The terminal keeps the screen as it stood at each key
// read, so screenAtKey(n) shows the effect of the first n keys. The keys are used up as they are
// read, so every run needs its own terminal and display.
PickList menu() {
    PickList list;
    list.area = Rect{5, 6, 18, 72};
    list.title = "[ Options ]";
    return list;
}

const std::vector<std::string> kItems = {"1. General", "2. Mappings", "3. Directory", "4. Another"};

struct PickCase {
    const char* name;
    std::vector<Key> keys;
    // Zero-based, like the index below: 2 opens the bar on "3. Directory".
    int initial;
    bool digits;
    // The chosen item, or -1 when Esc leaves the list without a choice.
    int index;
    // The key reported to the caller. A digit hot key reports kKeyEnter, so callers handle both
    // ways of choosing alike.
    Key key;
};

TEST(PickList, ChoosesWithBarAndHotKeys) {
    // The bar stops at the ends and does not wrap: four Downs from item 0 end on 3. A page is
    // longer than these four items, so PgDn from item 1 lands on the last one, 3.
    const std::vector<PickCase> cases = {
        {"Enter on the first", {kKeyEnter}, 0, false, 0, kKeyEnter},
        {"down twice", {kKeyDown, kKeyDown, kKeyEnter}, 0, false, 2, kKeyEnter},
        {"down stops at the end",
         {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter},
         0,
         false,
         3,
         kKeyEnter},
        {"up stops at the top", {kKeyUp, kKeyEnter}, 0, false, 0, kKeyEnter},
        {"end home", {kKeyEnd, kKeyUp, kKeyEnter}, 0, false, 2, kKeyEnter},
        {"pgdn pgup", {kKeyPgDn, kKeyEnter}, 1, false, 3, kKeyEnter},
        {"opens on the item given", {kKeyEnter}, 2, false, 2, kKeyEnter},
        {"Esc cancels", {kKeyDown, kKeyEsc}, 0, false, -1, kKeyEsc},
        {"digit hot key", {'3'}, 0, true, 2, kKeyEnter},
        {"digit past the items ignored", {'7', kKeyEnter}, 0, true, 0, kKeyEnter},
        {"digits without hot keys are ignored", {'3', kKeyEnter}, 0, false, 0, kKeyEnter},
    };
    for (const PickCase& c : cases) {
        TestTerminal terminal(c.keys);
        Display display(terminal);
        PickList list = menu();
        list.initial = c.initial;
        list.digitHotKeys = c.digits;
        PickResult result = runPickList(display, list, kItems);
        EXPECT_EQ(result.index, c.index) << c.name;
        EXPECT_EQ(result.key, c.key) << c.name;
        // Whichever key ended it, the list must have closed its own window.
        EXPECT_EQ(display.windowCount(), 0) << c.name;
    }
}

TEST(PickList, BarIsDrawnOnTheHighlightedItem) {
    TestTerminal terminal({kKeyDown, kKeyEnter});
    Display display(terminal);
    runPickList(display, menu(), kItems);
    const Screen& first = terminal.screenAtKey(0);
    EXPECT_EQ(first.text(6, 7, 10), "1. General");
    // 0x71 is the normal 0x17 with foreground and background swapped.
    EXPECT_EQ(first.cell(6, 7).attribute, 0x71);
    EXPECT_EQ(first.cell(6, 71).attribute, 0x71);  // the bar spans the inside
    EXPECT_EQ(first.cell(7, 7).attribute, 0x17);
    const Screen& second = terminal.screenAtKey(1);
    EXPECT_EQ(second.cell(6, 7).attribute, 0x17);
    EXPECT_EQ(second.cell(7, 7).attribute, 0x71);
    // The title has 11 characters and the inside 65 columns, so it starts at 7 + (65 - 11) / 2 =
    // 34.
    EXPECT_EQ(second.text(5, 34, 11), "[ Options ]");
}

TEST(PickList, ExitKeysReturnTheHighlightedItem) {
    PickList list = menu();
    list.exitKeys = {kKeyIns, kKeyDel};
    {
        TestTerminal terminal({kKeyDown, kKeyDel});
        Display display(terminal);
        PickResult result = runPickList(display, list, kItems);
        EXPECT_EQ(result.index, 1);
        EXPECT_EQ(result.key, kKeyDel);
    }
    {
        TestTerminal terminal({kKeyIns});
        Display display(terminal);
        // An exit key works on an empty list too. The index is then -1 as after Esc, so a caller
        // must look at the key to tell the two apart.
        PickResult result = runPickList(display, list, {});
        EXPECT_EQ(result.index, -1);
        EXPECT_EQ(result.key, kKeyIns);
    }
}

TEST(PickList, LongListsScrollWithTheBar) {
    std::vector<std::string> items;
    for (int i = 0; i < 30; ++i) {
        items.push_back("item " + std::to_string(i));
    }
    PickList list;
    list.area = Rect{6, 16, 19, 63};  // borderless: 14 rows
    list.border = Border::None;
    // With 14 rows, item 20 on the last row puts item 7 on the first (20 - 13).
    list.initial = 20;
    TestTerminal terminal({kKeyDown, kKeyEnd, kKeyHome, kKeyEnter});
    Display display(terminal);
    PickResult result = runPickList(display, list, items);
    EXPECT_EQ(result.index, 0);
    // Opened on item 20: it is the last row in view.
    EXPECT_EQ(terminal.screenAtKey(0).text(19, 16, 7), "item 20");
    EXPECT_EQ(terminal.screenAtKey(0).cell(19, 16).attribute, 0x71);
    // Down from the last row scrolls by one item, so the bar stays on row 19 and item 21 moves in
    // under it.
    EXPECT_EQ(terminal.screenAtKey(1).text(19, 16, 7), "item 21");
    EXPECT_EQ(terminal.screenAtKey(2).text(19, 16, 7), "item 29");
    EXPECT_EQ(terminal.screenAtKey(3).text(6, 16, 7), "item 0 ");
}

}  // namespace
}  // namespace zv::ui
