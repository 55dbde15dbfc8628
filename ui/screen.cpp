// The cell grid: every access is clipped to the 80 x 25 screen.
#include "ui/screen.h"

namespace zv::ui {

namespace {

bool onScreen(int row, int column) {
    return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns;
}

}  // namespace

Screen::Screen() = default;

Cell Screen::cell(int row, int column) const {
    if (!onScreen(row, column)) {
        // Reading outside the grid gives a default cell, so callers need no bounds check of their
        // own.
        return Cell{};
    }
    // Cells are stored row after row: row 2, column 5 is index 165.
    return cells_[row * kScreenColumns + column];
}

void Screen::setCell(int row, int column, Cell cell) {
    if (onScreen(row, column)) {
        cells_[row * kScreenColumns + column] = cell;
    }
}

void Screen::setAttribute(int row, int column, std::uint8_t attribute) {
    if (onScreen(row, column)) {
        cells_[row * kScreenColumns + column].attribute = attribute;
    }
}

void Screen::write(int row, int column, std::string_view text, std::uint8_t attribute) {
    for (char c : text) {
        // The column runs on past the right edge without wrapping, so the excess is dropped; text
        // starting at column -2 loses its first two characters.
        setCell(row, column++, Cell{static_cast<unsigned char>(c), attribute});
    }
}

// Both edges are included, and a rectangle whose bottom is above its top, or right before its
// left, fills nothing.
void Screen::fill(const Rect& area, unsigned char character, std::uint8_t attribute) {
    for (int row = area.top; row <= area.bottom; ++row) {
        for (int column = area.left; column <= area.right; ++column) {
            setCell(row, column, Cell{character, attribute});
        }
    }
}

std::string Screen::text(int row, int column, int width) const {
    std::string out;
    for (int i = 0; i < width; ++i) {
        // Off-screen columns add the default cell's character, so the result keeps the full width.
        out += static_cast<char>(cell(row, column + i).character);
    }
    return out;
}

void Screen::setCursor(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
}

}  // namespace zv::ui
