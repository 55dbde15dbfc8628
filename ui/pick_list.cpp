// Pick list: the bar stays in view by scrolling the items under it.
#include "ui/pick_list.h"

#include <algorithm>
#include <optional>

#include "common/fixed_text.h"
#include "ui/help.h"

namespace zv::ui {

PickResult runPickList(Display& display, const PickList& list,
                       const std::vector<std::string>& items) {
    // Optional, so that category 0 pushes nothing. When engaged, it lasts until the function
    // returns, so the previous category comes back after the window is closed.
    std::optional<HelpCategoryScope> helpScope;
    if (list.helpCategory != 0) {
        helpScope.emplace(display, list.helpCategory);
    }
    WindowStyle style;
    style.border = list.border;
    style.attribute = list.attribute;
    style.borderAttribute = list.borderAttribute;
    style.shadow = list.shadow;
    display.openWindow(list.area, style, list.title);
    display.hideCursor();

    const int count = static_cast<int>(items.size());
    // At least 1, because the clamp of top in the loop needs its lower bound, highlighted - rows +
    // 1, not to exceed highlighted.
    const int rows = std::max(1, display.inside().height());
    const int width = display.inside().width();
    // An empty list gives 0 here although there is no item 0; the results below therefore test
    // count before using it as an index.
    int highlighted = std::clamp(list.initial, 0, std::max(0, count - 1));
    // An initial item beyond the first page starts on the bottom row: item 12 with 10 rows gives
    // top 3.
    int top = highlighted < rows ? 0 : highlighted - rows + 1;

    PickResult result;
    for (;;) {
        // Scrolls just enough to show the bar: with 10 rows and top 0, Down to item 10 makes top
        // 1.
        top = std::clamp(top, std::max(0, highlighted - rows + 1), highlighted);
        display.clear();
        for (int row = 0; row < rows && top + row < count; ++row) {
            int item = top + row;
            const std::string line =
                common::fitToWidth(items[static_cast<std::size_t>(item)], width);
            display.print(row, 0, line, item == highlighted ? list.barAttribute : list.attribute);
        }
        Key key = display.readKey();
        if (key == kKeyEsc) {
            result = PickResult{-1, kKeyEsc, highlighted};
            break;
        }
        if (key == kKeyEnter) {
            result = PickResult{count > 0 ? highlighted : -1, kKeyEnter, highlighted};
            break;
        }
        // Tested before hot keys and movement, so a digit or cursor key listed here ends the list
        // instead. Enter and Esc have already been handled above.
        if (std::find(list.exitKeys.begin(), list.exitKeys.end(), key) != list.exitKeys.end()) {
            result = PickResult{count > 0 ? highlighted : -1, key, highlighted};
            break;
        }
        // '3' chooses index 2. A digit beyond the last item falls through to the switch and does
        // nothing.
        if (list.digitHotKeys && key >= '1' && key <= '9' && key - '1' < count) {
            highlighted = key - '1';
            result = PickResult{highlighted, kKeyEnter, highlighted};
            break;
        }
        switch (key) {
            case kKeyUp:
                highlighted = std::max(0, highlighted - 1);
                break;
            case kKeyDown:
                highlighted = std::min(std::max(0, count - 1), highlighted + 1);
                break;
            case kKeyHome:
                highlighted = 0;
                break;
            case kKeyEnd:
                highlighted = std::max(0, count - 1);
                break;
            // Paging moves bar and top together, so the bar keeps its row away from the ends. With
            // 25 items and 10 rows, PgDn takes item 12 and top 5 to item 22 and top 15; another
            // stops at item 24, top 15.
            case kKeyPgUp:
                highlighted = std::max(0, highlighted - rows);
                top -= rows;
                break;
            case kKeyPgDn:
                highlighted = std::min(std::max(0, count - 1), highlighted + rows);
                top += rows;
                break;
            default:
                break;
        }
        // Stops paging from leaving unused rows below the last item. The lower limit comes second
        // because count - rows is not the only source of small values: PgUp can make top negative.
        top = std::min(top, std::max(0, count - rows));
        top = std::max(top, 0);
    }
    display.closeWindow();
    return result;
}

}  // namespace zv::ui
