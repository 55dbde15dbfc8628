// Windows on the screen: each window keeps the cells under it (shadow
// included) and the cursor as it was, and gives both back when it closes.
#include "ui/display.h"

#include <algorithm>

namespace zv::ui {

namespace {

// Keeps a stack of windows drawn on one grid of cells. Opening saves the cells and cursor beneath
// and then draws shadow and frame; closing puts them back, from the top of the stack down, because
// each saved patch fits only the screen as it was when its window opened. Printing, clearing and
// cursor placement count from the top window's inside. All this changes the grid alone: the
// terminal shows it on refresh, which readKey does before each wait.
struct BorderGlyphs {
    unsigned char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

constexpr BorderGlyphs kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr BorderGlyphs kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// Bounds are inclusive, hence the minus ones. A rectangle wholly off the screen comes back with
// its edges crossed, and loops over it run zero times.
Rect clipped(Rect area) {
    area.top = std::max(area.top, 0);
    area.left = std::max(area.left, 0);
    area.bottom = std::min(area.bottom, kScreenRows - 1);
    area.right = std::min(area.right, kScreenColumns - 1);
    return area;
}

}  // namespace

// An odd cell is left on the right: width 10 and 5 characters give (10 - 5) / 2 = 2, with 2 cells
// before and 3 after. Text that is too wide starts at 0, and cutting it is up to the caller.
int centredColumn(int width, std::string_view text) {
    int size = static_cast<int>(text.size());
    return size >= width ? 0 : (width - size) / 2;
}

Display::Display(Terminal& terminal) : terminal_(terminal) {}

int Display::openWindow(const Rect& outer, const WindowStyle& style, std::string_view title) {
    Window window;
    window.outer = outer;
    window.style = style;
    window.saved = outer;
    if (style.shadow) {
        window.saved.bottom += 1;
        window.saved.right += 2;
    }
    window.saved = clipped(window.saved);
    // The cells must be saved before the shadow and frame are drawn, or closing would bring back
    // the window's own picture. closeWindow reads them in this same order, row by row, so the two
    // loops have to change together.
    for (int row = window.saved.top; row <= window.saved.bottom; ++row) {
        for (int column = window.saved.left; column <= window.saved.right; ++column) {
            window.under.push_back(screen_.cell(row, column));
        }
    }
    window.cursorRow = screen_.cursorRow();
    window.cursorColumn = screen_.cursorColumn();
    window.cursorShape = screen_.cursorShape();
    // The shadow lies one row down and two columns right: for a window in columns 10 to 20 the
    // bottom strip covers 12 to 22 and the side strip 21 and 22. Only attributes change, so the
    // characters there remain.
    if (style.shadow) {
        for (int column = outer.left + 2; column <= outer.right + 2; ++column) {
            screen_.setAttribute(outer.bottom + 1, column, kShadowAttribute);
        }
        for (int row = outer.top + 1; row <= outer.bottom; ++row) {
            screen_.setAttribute(row, outer.right + 1, kShadowAttribute);
            screen_.setAttribute(row, outer.right + 2, kShadowAttribute);
        }
    }
    drawFrame(window, title);
    windows_.push_back(std::move(window));
    return windowCount();
}

void Display::drawFrame(const Window& window, std::string_view title) {
    const Rect& outer = window.outer;
    const WindowStyle& style = window.style;
    screen_.fill(outer, style.fill, style.attribute);
    if (style.border == Border::None) {
        return;
    }
    const BorderGlyphs& g = style.border == Border::Double ? kDouble : kSingle;
    std::uint8_t a = style.borderAttribute;
    for (int column = outer.left + 1; column < outer.right; ++column) {
        screen_.setCell(outer.top, column, Cell{g.horizontal, a});
        screen_.setCell(outer.bottom, column, Cell{g.horizontal, a});
    }
    for (int row = outer.top + 1; row < outer.bottom; ++row) {
        screen_.setCell(row, outer.left, Cell{g.vertical, a});
        screen_.setCell(row, outer.right, Cell{g.vertical, a});
    }
    screen_.setCell(outer.top, outer.left, Cell{g.topLeft, a});
    screen_.setCell(outer.top, outer.right, Cell{g.topRight, a});
    screen_.setCell(outer.bottom, outer.left, Cell{g.bottomLeft, a});
    screen_.setCell(outer.bottom, outer.right, Cell{g.bottomRight, a});
    // The title may fill only the cells between the corners. In a window 12 wide it is cut to 10,
    // and a title of 4 starts at left + 1 + 3.
    if (!title.empty() && outer.width() > 2) {
        std::string_view shown = title.substr(0, static_cast<std::size_t>(outer.width() - 2));
        screen_.write(outer.top, outer.left + 1 + centredColumn(outer.width() - 2, shown), shown,
                      a);
    }
}

bool Display::closeWindow() {
    if (windows_.empty()) {
        return false;
    }
    // This refers into the stack, so the window may be popped only after its cells and cursor are
    // restored.
    const Window& window = windows_.back();
    std::size_t i = 0;
    for (int row = window.saved.top; row <= window.saved.bottom; ++row) {
        for (int column = window.saved.left; column <= window.saved.right; ++column) {
            screen_.setCell(row, column, window.under[i++]);
        }
    }
    screen_.setCursor(window.cursorRow, window.cursorColumn);
    screen_.setCursorShape(window.cursorShape);
    windows_.pop_back();
    return true;
}

void Display::closeAllWindows() {
    while (closeWindow()) {
    }
}

Rect Display::outer() const {
    return windows_.empty() ? Rect{0, 0, kScreenRows - 1, kScreenColumns - 1}
                            : windows_.back().outer;
}

Rect Display::inside() const {
    Rect area = outer();
    if (!windows_.empty() && windows_.back().style.border != Border::None) {
        area = Rect{area.top + 1, area.left + 1, area.bottom - 1, area.right - 1};
    }
    return area;
}

const WindowStyle* Display::style() const {
    return windows_.empty() ? nullptr : &windows_.back().style;
}

void Display::print(int row, int column, std::string_view text, std::uint8_t attribute) {
    Rect area = inside();
    if (row < 0 || row >= area.height() || column >= area.width()) {
        return;
    }
    if (attribute == 0) {
        attribute = windows_.empty() ? 0x07 : windows_.back().style.attribute;
    }
    // Text that begins left of the inside loses its hidden part: at column -3 the first 3
    // characters are dropped and the rest starts at 0.
    if (column < 0) {
        text.remove_prefix(std::min<std::size_t>(text.size(), static_cast<std::size_t>(-column)));
        column = 0;
    }
    text = text.substr(0, static_cast<std::size_t>(area.width() - column));
    screen_.write(area.top + row, area.left + column, text, attribute);
}

void Display::printCentred(int row, std::string_view text, std::uint8_t attribute) {
    print(row, centredColumn(inside().width(), text), text, attribute);
}

void Display::clear() {
    const WindowStyle* s = style();
    screen_.fill(inside(), s ? s->fill : ' ', s ? s->attribute : 0x07);
}

void Display::setCursor(int row, int column, CursorShape shape) {
    Rect area = inside();
    screen_.setCursor(area.top + row, area.left + column);
    screen_.setCursorShape(shape);
}

void Display::refresh() {
    terminal_.show(screen_);
}

void Display::repaint() {
    terminal_.invalidate();
    refresh();
}

Key Display::readKey() {
    for (;;) {
        refresh();
        // A negative timeout means an untimed wait. If the terminal still returns no key, Esc
        // stands in for it, so that a caller such as a form ends instead of asking again.
        Key key = terminal_.readKey(-1).value_or(kKeyEsc);
        // While help is showing, an F1 read through this method goes back to the caller instead of
        // opening help a second time.
        if (key == kKeyF1 && help_.bound() && !inHelp_) {
            inHelp_ = true;
            showHelp(*this);
            inHelp_ = false;
            continue;
        }
        return key;
    }
}

}  // namespace zv::ui
