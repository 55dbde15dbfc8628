// The Directory Synchronization menu and its Force menu. The force items
// only set request keys to "Y"; the gateway does the work at its next cycle
// and clears them.
#include "common/settings_registry.h"
#include "config/directory_sync_forms.h"
#include "config/list_editors.h"
#include "config/screen_conventions.h"
#include "config/settings_screens.h"
#include "ui/help.h"
#include "ui/pick_list.h"

namespace zv::config {

namespace {

// Both menus share this frame, so the force menu appears in the same place as the menu it was
// opened from. The initial value is a zero-based row.
ui::PickList menuAt(const std::string& title, int initial) {
    ui::PickList menu;
    menu.area = ui::Rect{5, 11, 18, 67};
    menu.title = title;
    menu.digitHotKeys = true;
    menu.initial = initial;
    return menu;
}

void runForceMenu() {
    // Static, so the menu reopens on the row last picked, even after it was left with Esc.
    static int last = 0;
    ui::HelpCategoryScope help(configDisplay(), kHelpForceMenu);
    // The order must match the menu items below, because the picked index selects the key: picking
    // "2. SMF-71 Dir Sync" gives index 1 and so kSmf71ForceUpdate.
    static const common::Setting* const kForceKeys[] = {&common::setting::kOvrinForceUpdate,
                                                        &common::setting::kSmf71ForceUpdate,
                                                        &common::setting::kCcMailForceUpdate};
    for (;;) {
        ui::PickResult picked = ui::runPickList(
            configDisplay(), menuAt("[ Force Directory Synchronization with ]", last),
            {"1. Pellam/OVRIN Dir Sync", "2. SMF-71 Dir Sync", "3. cc:Mail Dir Sync"});
        // A negative index means nothing was picked. It has to be caught before it is remembered
        // or used to index the key array.
        if (picked.index < 0) {
            return;
        }
        last = picked.index;
        writeConfigSetting(kForceKeys[picked.index]->key, "Y");
    }
}

}  // namespace

void runDirectorySyncMenu(ConfigSession& session) {
    static int last = 0;
    constexpr char kKeyHelp[] = "Esc=Return       Enter=Select        F1=Help";
    openStatusLine();
    for (;;) {
        // Written again on every round because the screens opened from here put their own text on
        // the status line.
        statusLine(kKeyHelp);
        ui::PickList menu = menuAt("[ Directory Synchronization Options ]", last);
        menu.helpCategory = kHelpDirSyncMenu;
        ui::PickResult picked = ui::runPickList(
            configDisplay(), menu,
            {"1. Pellam/OVRIN Dir Sync", "2. SMF-71 Dir Sync", "3. cc:Mail Dir Sync",
             "4. Force Dir Sync Updates to be Processed", "5. Force Full Dir Sync"});
        // This break leaves the loop rather than returning, so that the status line window opened
        // above is still closed.
        if (picked.index < 0) {
            break;
        }
        last = picked.index;
        switch (picked.index) {
            // The braces end the help scope as soon as the partner list returns, so its help
            // category does not carry over to the menu. They also keep the other cases from
            // jumping past its construction.
            case 0: {
                ui::HelpCategoryScope help(configDisplay(), kHelpHostDirSync);
                runHostPartnerList(session);
                break;
            }
            case 1:
                runSmf71Form(session);
                break;
            case 2:
                runCcMailDirSyncForm(session);
                break;
            case 3:
                writeConfigSetting(common::setting::kForceInterimDirSync.key, "Y");
                break;
            // Index 4, the fifth item, arrives here. An item added to the list needs a case of its
            // own, or it would open the force menu as well.
            default:
                runForceMenu();
                break;
        }
    }
    configDisplay().closeWindow();
    configDisplay().refresh();
}

}  // namespace zv::config
