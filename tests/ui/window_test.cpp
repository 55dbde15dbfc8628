// Windows: what a window covers (its shadow included) comes back, characters
// and attributes, when it closes; borders, titles and the inside coordinates.
#include <gtest/gtest.h>

#include "ui/display.h"
#include "ui/test_terminal.h"

namespace zv::ui {
namespace {

// A screen whose every cell differs from its neighbours.
void paintPattern(Screen& screen) {
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            // Cells on a diagonal, one row down and one column left, share a letter. Their
            // attributes still differ, by 7 - 1 = 6, so a cell restored from the wrong place shows
            // up.
            screen.setCell(row, column,
                           Cell{static_cast<unsigned char>('A' + (row + column) % 26),
                                static_cast<std::uint8_t>((row * 7 + column) % 256)});
        }
    }
}

TEST(Window, StackedWindowsGiveBackWhatWasUnderThem) {
    TestTerminal terminal;
    Display display(terminal);
    paintPattern(display.screen());
    // A copy, not a reference: the windows opened below change the display's own screen, and a
    // reference would compare it with itself.
    const Screen before = display.screen();

    WindowStyle shadowed{Border::Double, 0x1F, 0x1F, ' ', true};
    display.openWindow(Rect{4, 2, 20, 77}, shadowed, "[ Settings ]");
    const Screen withOne = display.screen();
    // The shadow keeps the characters below it and darkens them.
    EXPECT_EQ(display.screen().cell(21, 10).character, before.cell(21, 10).character);
    // The window ends at row 20 and column 77, so its shadow lies on row 21 and reaches column 79.
    EXPECT_EQ(display.screen().cell(21, 10).attribute, kShadowAttribute);
    EXPECT_EQ(display.screen().cell(10, 79).attribute, kShadowAttribute);
    EXPECT_EQ(display.screen().cell(21, 3), before.cell(21, 3));  // shadow starts 2 columns in
    EXPECT_EQ(display.screen().cell(4, 78), before.cell(4, 78));  // and 1 row down

    // This window overlaps the first one, its shadow and bare pattern at column 1, so closing it
    // has to bring back all three.
    display.openWindow(Rect{15, 1, 18, 78}, WindowStyle{Border::Single, 0x4E, 0x4E, ' ', true});
    display.printCentred(0, "Field is required.", 0x4F);
    EXPECT_EQ(display.windowCount(), 2);

    // Windows close in reverse order of opening, so the first close must give the screen with one
    // window and not yet the bare pattern.
    display.closeWindow();
    EXPECT_EQ(display.screen().cells(), withOne.cells());
    display.closeWindow();
    EXPECT_EQ(display.screen().cells(), before.cells());
    EXPECT_FALSE(display.closeWindow());
}

TEST(Window, BorderTitleAndInsideCoordinates) {
    TestTerminal terminal;
    Display display(terminal);
    display.openWindow(Rect{5, 6, 18, 72}, WindowStyle{Border::Double, 0x17, 0x1F, ' ', false},
                       "[ Menu ]");
    // A reference here, so the later checks through s see what print() writes afterwards.
    const Screen& s = display.screen();
    EXPECT_EQ(s.cell(5, 6), (Cell{0xC9, 0x1F}));
    EXPECT_EQ(s.cell(5, 72).character, 0xBB);
    EXPECT_EQ(s.cell(18, 6).character, 0xC8);
    EXPECT_EQ(s.cell(18, 72).character, 0xBC);
    EXPECT_EQ(s.cell(10, 6).character, 0xBA);
    EXPECT_EQ(s.cell(5, 7).character, 0xCD);
    // Title centred in the top border: 65 cells between the corners.
    EXPECT_EQ(s.text(5, 7 + (65 - 8) / 2, 8), "[ Menu ]");
    // 57 spare cells halve to 28, which puts the title at column 35 with the odd cell on its
    // right. It takes the border's attribute, not the 0x17 of the inside.
    EXPECT_EQ(s.cell(5, 7 + (65 - 8) / 2).attribute, 0x1F);

    display.print(0, 0, "X");
    // The border takes one cell on each side, so inside (0, 0) is screen (6, 7).
    EXPECT_EQ(s.cell(6, 7), (Cell{'X', 0x17}));
    // Inside column 60 is screen column 67 and the inside ends at 71, so five of the nine
    // characters fit and the border at 72 stays whole.
    display.print(1, 60, "123456789");  // clipped at the inside's right edge
    EXPECT_EQ(s.text(7, 67, 5), "12345");
    EXPECT_EQ(s.cell(7, 72).character, 0xBA);

    display.openWindow(Rect{0, 0, 3, 79}, WindowStyle{Border::Single, 0x31, 0x31, ' ', false});
    EXPECT_EQ(display.screen().cell(0, 0).character, 0xDA);
    EXPECT_EQ(display.screen().cell(3, 79).character, 0xD9);
    display.closeWindow();

    display.openWindow(Rect{4, 0, 24, 79}, WindowStyle{Border::None, 0x13, 0x13, 0xB0, false});
    // Without a border the inside is the whole area, and the fill character reaches its last
    // corner.
    EXPECT_EQ(display.inside(), (Rect{4, 0, 24, 79}));
    EXPECT_EQ(display.screen().cell(24, 79), (Cell{0xB0, 0x13}));
}

TEST(Window, CursorComesBackWhenTheWindowCloses) {
    TestTerminal terminal;
    Display display(terminal);
    // No window is open yet, so these are screen coordinates.
    display.setCursor(3, 4, CursorShape::Block);
    display.openWindow(Rect{10, 10, 12, 20}, WindowStyle{});
    display.setCursor(0, 1);
    EXPECT_EQ(display.screen().cursorRow(), 11);
    // 10 for the window's left edge, 1 for the border that a default style has, and 1 for the
    // column asked for.
    EXPECT_EQ(display.screen().cursorColumn(), 12);
    display.closeWindow();
    EXPECT_EQ(display.screen().cursorRow(), 3);
    EXPECT_EQ(display.screen().cursorColumn(), 4);
    EXPECT_EQ(display.screen().cursorShape(), CursorShape::Block);
}

}  // namespace
}  // namespace zv::ui
