// The 80 x 25 cell grid the UI draws into (CP437 character and PC text
// attribute per cell) and the cursor. Rows and columns count from 0; every
// write is clipped to the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace zv::ui {

using Cell = platform::TerminalCell;
using platform::CursorShape;

constexpr int kScreenRows = platform::kTerminalRows;
constexpr int kScreenColumns = platform::kTerminalColumns;

// A rectangle of cells, edges included (rows 5-18 are top 5, bottom 18).
struct Rect {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
    bool operator==(const Rect&) const = default;
};

class Screen {
  public:
    Screen();

    Cell cell(int row, int column) const;
    void setCell(int row, int column, Cell cell);
    void setAttribute(int row, int column, std::uint8_t attribute);
    // Writes the bytes from (row, column) on along the row.
    void write(int row, int column, std::string_view text, std::uint8_t attribute);
    void fill(const Rect& area, unsigned char character, std::uint8_t attribute);

    // The characters of `width` cells from (row, column) (for tests and checks).
    std::string text(int row, int column, int width) const;
    std::string rowText(int row) const { return text(row, 0, kScreenColumns); }

    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    CursorShape cursorShape() const { return cursorShape_; }
    void setCursor(int row, int column);
    void setCursorShape(CursorShape shape) { cursorShape_ = shape; }

    const platform::TerminalCells& cells() const { return cells_; }

  private:
    platform::TerminalCells cells_{};
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    CursorShape cursorShape_ = CursorShape::Hidden;
};

}  // namespace zv::ui
