// Help: the help file's categories, F1 showing the current category in the
// help window (with scrolling), and categories saved and restored by screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/display.h"
#include "ui/help.h"
#include "ui/pick_list.h"
#include "ui/test_terminal.h"

namespace zv::ui {
namespace {

TEST(HelpFile, CategoriesAndTheirLines) {
    HelpText help = parseHelpText(
        "ignored before the first category\r\n"
        "@100\r\n"
        "Select the gateway.\r\n"
        "\r\n"
        "  Indented line\r\n"
        "\r\n"
        "@200  \n"
        "Main menu\n"
        "@2x0 is text\n"
        "@100\n"
        "a second 100 is ignored\n"
        "@300\n");
    ASSERT_NE(help.find(100), nullptr);
    EXPECT_EQ(*help.find(100),
              (std::vector<std::string>{"Select the gateway.", "", "  Indented line"}));
    EXPECT_EQ(*help.find(200), (std::vector<std::string>{"Main menu", "@2x0 is text"}));
    ASSERT_NE(help.find(300), nullptr);
    EXPECT_TRUE(help.find(300)->empty());
    EXPECT_EQ(help.find(500), nullptr);
    EXPECT_EQ(help.categories.size(), 3u);
}

TEST(Help, F1ShowsTheCurrentCategoryAndScrolls) {
    std::string file = "@200\n";
    for (int i = 1; i <= 50; ++i) {
        file += "line " + std::to_string(i) + "\n";
    }
    file += "@500\nMappings help\n";
    TestTerminal terminal({kKeyF1, kKeyDown, kKeyPgDn, kKeyEsc, kKeyF1, kKeyEsc, kKeyEnter});
    Display display(terminal);
    display.help().setText(parseHelpText(file));
    display.help().setCategory(200);

    PickList menu;
    menu.area = Rect{5, 6, 18, 72};
    menu.helpCategory = 500;
    PickResult result = runPickList(display, menu, {"1. One"});
    EXPECT_EQ(result.index, 0);
    EXPECT_EQ(display.help().category(), 200);  // restored when the list closed

    const Screen& help = terminal.screenAtKey(1);
    EXPECT_EQ(help.cell(2, 2).character, 0xC9);  // help window rows 2-22, columns 2-77
    EXPECT_EQ(help.cell(22, 77).character, 0xBC);
    EXPECT_EQ(help.text(3, 4, 13), "Mappings help");
    // The menu's category was shown; 200 would have started with "line 1".
    menu.helpCategory = 0;
    TestTerminal second({kKeyF1, kKeyDown, kKeyPgDn, kKeyEnd, kKeyEsc, kKeyEsc});
    Display other(second);
    other.help().setText(parseHelpText(file));
    other.help().setCategory(200);
    runPickList(other, menu, {"1. One"});
    EXPECT_EQ(second.screenAtKey(1).text(3, 4, 6), "line 1");
    EXPECT_EQ(second.screenAtKey(2).text(3, 4, 6), "line 2");
    EXPECT_EQ(second.screenAtKey(3).text(3, 4, 7), "line 21");  // 19 rows a page
    EXPECT_EQ(second.screenAtKey(4).text(3, 4, 7), "line 32");  // the last page
    EXPECT_EQ(second.screenAtKey(4).text(21, 4, 7), "line 50");
    // The help window is gone again when the list reads its next key.
    EXPECT_EQ(second.screenAtKey(5).cell(2, 2), Cell{});
}

TEST(Help, MissingCategoryAndUnboundHelp) {
    TestTerminal terminal({kKeyF1, kKeyEsc, kKeyEsc});
    Display display(terminal);
    display.help().setText(parseHelpText("@100\nx\n"));
    display.help().setCategory(999);
    EXPECT_EQ(display.readKey(), kKeyEsc);
    EXPECT_EQ(terminal.screenAtKey(1).text(3, 4, kNoHelpText.size()), kNoHelpText);

    TestTerminal plain({kKeyF1});
    Display unbound(plain);
    EXPECT_EQ(unbound.readKey(), kKeyF1);  // no help bound: F1 is an ordinary key
}

TEST(Help, ScopesNest) {
    TestTerminal terminal;
    Display display(terminal);
    display.help().setCategory(200);
    {
        HelpCategoryScope mapping(display, 500);
        {
            HelpCategoryScope form(display, 510);
            EXPECT_EQ(display.help().category(), 510);
        }
        EXPECT_EQ(display.help().category(), 500);
    }
    EXPECT_EQ(display.help().category(), 200);
}

}  // namespace
}  // namespace zv::ui
