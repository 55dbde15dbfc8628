// The cc:Mail Directory Sync form: whether directory updates go into
// cc:Mail, how often a full update is sent, and the directory's name order.
#include "common/settings_registry.h"
#include "config/day_of_week_picker.h"
#include "config/directory_sync_forms.h"
#include "config/screen_conventions.h"

namespace zv::config {

void runCcMailDirSyncForm(ConfigSession& /*session*/) {
    ui::Display& display = configDisplay();
    ui::Form form;
    form.helpCategory = kHelpCcMailDirSync;
    form.texts = {{1, 1, "Send dir sync messages to cc:Mail?     (Y/N)"},
                  {2, 1, "Send full update every:"},
                  {4, 1, "Sort by last name in cc:Mail Directory?     (Y/N)"}};
    // The fields are known by index from here on: 0 the Y/N switch, 1 the frequency, 2 the sort
    // order. The writes after the form rely on the same numbers.
    form.fields.resize(3);
    using namespace common::setting;
    // With no stored value this field starts as Y, the configuration program's default.
    form.fields[0] = {
        1, 37, 1, ui::FieldMask::YesNo, false, common::readForConfig(kCcMailDirSyncActive), {}};
    form.fields[1] = frequencyField(2, kCcMailDirSyncFrequency);
    form.fields[2] = {4, 43, 1, ui::FieldMask::YesNo, false, common::readForConfig(kSortByLastName),
                      {}};
    form.keyHandler = formKeyHandler();

    openStatusLine();
    statusLine("Esc=Cancel       Ctrl-Enter=Accept        F1=Help");
    display.openWindow(ui::Rect{6, 2, 16, 77}, boxStyle(0x1F), "[ cc:Mail Directory Sync ]");
    // Edits stay in the form until it is accepted, so a cancel leaves the settings file as it was.
    // Each key is written by its own call, not as one unit.
    if (ui::runForm(display, form).accepted) {
        writeConfigSetting(kCcMailDirSyncFrequency.key, form.fields[1].value);
        writeConfigSetting(kCcMailDirSyncActive.key, form.fields[0].value);
        writeConfigSetting(kSortByLastName.key, form.fields[2].value);
    }
    // Two closes for the status line and the form's window opened above.
    display.closeWindow();
    display.closeWindow();
    display.refresh();
}

}  // namespace zv::config
