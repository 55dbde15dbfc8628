// F1 shows the help category of the screen in front: every form, menu and
// list sets its own and gives the one before it back when it closes.
#include <gtest/gtest.h>

#include <functional>

#include "config/list_editors.h"
#include "config/settings_screens.h"
#include "screens_site.h"
#include "ui/help.h"

namespace zv::config {
namespace {

using testing::ScreenSite;

using Keys = std::vector<ui::Key>;

// Runs the real screens on a scripted terminal and checks which help text F1 brings up. Each row
// gives a screen to run, the keys that lead from it to the window under test, and the help
// category expected there. The test adds F1 to those keys and looks for the category's text on the
// screen recorded at the next key read.
struct HelpCase {
    const char* screen;
    std::function<void(ConfigSession&)> run;
    Keys keysBeforeF1;
    int category;
};

TEST(ScreensHelp, EachScreenShowsItsOwnCategory) {
    const auto menu = [](ConfigSession& s) { runDirectorySyncMenu(s); };
    const std::vector<HelpCase> cases = {
        {"general form", [](ConfigSession& s) { runGeneralConfiguration(s); }, {}, 300},
        {"mapping list", [](ConfigSession& s) { runMappingList(s); }, {}, 500},
        {"mapping form", [](ConfigSession& s) { runMappingList(s); }, {ui::kKeyIns}, 510},
        {"gateway list", [](ConfigSession& s) { runGatewaySelection(s); }, {}, 100},
        {"directory menu", menu, {}, 600},
        {"partner list", menu, {'1'}, 610},
        {"partner form", menu, {'1', ui::kKeyIns}, 610},
        {"SMF-71 form", menu, {'2'}, 620},
        {"workgroup list", menu, {'2', ui::kKeyF2}, 625},
        {"workgroup form", menu, {'2', ui::kKeyF2, ui::kKeyIns}, 625},
        {"cc:Mail form", menu, {'3'}, 630},
        {"force menu", menu, {'5'}, 640},
        {"directory menu again", menu, {'5', ui::kKeyEsc}, 600},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.screen);
        ScreenSite site;
        std::string text;
        // Each category's text carries its own number, so a screen that set another category shows
        // another text and fails.
        for (int category : {100, 200, 300, 500, 510, 600, 610, 620, 625, 630, 640}) {
            text +=
                "@" + std::to_string(category) + "\nHelp text " + std::to_string(category) + ".\n";
        }
        configDisplay().help().setText(ui::parseHelpText(text));
        Keys keys = c.keysBeforeF1;
        // Key reads count from 0, so F1 is read at index keys.size() and its help stands on the
        // screen one read later: after '1' and Ins, F1 is key 2 and the help is seen at 3.
        const std::size_t helpKey = keys.size() + 1;
        keys.push_back(ui::kKeyF1);
        site.terminal.addKeys(keys);
        c.run(site.session);
        EXPECT_TRUE(
            ScreenSite::shows(site.at(helpKey), "Help text " + std::to_string(c.category) + "."));
    }
}

}  // namespace
}  // namespace zv::config
