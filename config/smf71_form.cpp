// The SMF-71 Directory Sync form. F2 accepts it only to open the workgroup
// list; the form then opens again with the values as typed, and only a
// plain acceptance writes them.
#include "common/settings_registry.h"
#include "config/day_of_week_picker.h"
#include "config/directory_sync_forms.h"
#include "config/list_editors.h"
#include "config/screen_conventions.h"
#include "ui/help.h"

namespace zv::config {

// Runs one form object through the whole loop: its fields are loaded from the settings once, and
// as the typed values stay in them, they survive each F2 trip. Esc leaves by the break before any
// setting is written.
void runSmf71Form(ConfigSession& session) {
    ui::Display& display = configDisplay();
    ui::Form form;
    form.helpCategory = kHelpSmf71Form;
    form.texts = {{1, 1, "SMF-71 Gateway Long Name:"},
                  {2, 1, "Send SMF-71 Directory Synchronization Messages to:"},
                  {4, 1, "Send full update every:"}};
    form.fields.resize(3);
    using namespace common::setting;
    form.fields[0] = {1, 28, 40, ui::FieldMask::Text, false, common::readForConfig(kSmf71LongName),
                      {}};
    form.fields[1] = {
        3, 1, 68, ui::FieldMask::Text, false, common::readForConfig(kSmf71DirSyncWith), {}};
    form.fields[2] = frequencyField(4, kSmf71DirSyncFrequency);
    bool f2Pressed = false;
    form.keyHandler = formKeyHandler(&f2Pressed);

    openStatusLine();
    statusLine("Esc=Cancel        Ctrl-Enter=Accept        F1=Help");
    display.openWindow(ui::Rect{6, 2, 16, 77}, boxStyle(0x1F), "[ SMF-71 Directory Sync ]");
    const char* f2Hint = "Press F2 to limit MHS workgroups added to cc:Mail Dir Sync Stream";
    // Added only after openWindow, because the centring needs the inside width of the window just
    // opened.
    form.texts.push_back({8, ui::centredColumn(display.inside().width(), f2Hint), f2Hint});
    for (;;) {
        // Cleared before each run; a flag left from an earlier F2 would turn the next Ctrl-Enter
        // into another trip to the workgroup list.
        f2Pressed = false;
        ui::FormResult result = ui::runForm(display, form);
        if (!result.accepted) {
            break;
        }
        if (f2Pressed) {
            // Lives until the end of this block, so the workgroup help category covers the list
            // only. The list stores its rows in its own file, and Esc in this form afterwards does
            // not take them back.
            ui::HelpCategoryScope help(display, kHelpWorkgroups);
            runWorkgroupList(session);
            statusLine("Esc=Cancel        Ctrl-Enter=Accept        F1=Help");
            form.startField = result.field;
            continue;
        }
        writeConfigSetting(kSmf71DirSyncWith.key, form.fields[1].value);
        writeConfigSetting(kSmf71DirSyncFrequency.key, form.fields[2].value);
        writeConfigSetting(kSmf71LongName.key, form.fields[0].value);
        break;
    }
    display.closeWindow();
    display.closeWindow();
    display.refresh();
}

}  // namespace zv::config
