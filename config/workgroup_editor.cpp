// The list of MHS workgroups allowed into the cc:Mail directory, over
// ZVCCMAIL.WG (one workgroup a line; no file when the list is empty), and its
// entry form. The help category (625) is set by the SMF-71 form.
#include <utility>

#include "config/list_editor.h"
#include "config/list_editors.h"
#include "config/screen_conventions.h"
#include "config/table_lines.h"
#include "platform/ascii_case.h"

namespace zv::config {

namespace {

// Adds a row when index is negative, otherwise edits that row. `rows` changes only after
// runEntryForm has accepted the form, so a cancelled entry leaves the list as it was.
void editWorkgroup(std::vector<std::string>& rows, int index) {
    ui::Form form;
    form.helpCategory = kHelpWorkgroups;
    form.texts = {{1, 1, "Workgroup:"}};
    form.fields.resize(1);
    form.fields[0] = {1,     13,
                      60,    ui::FieldMask::Text,
                      false, index >= 0 ? rows[static_cast<std::size_t>(index)] : "",
                      {}};
    form.validate = [&](ui::FormState& state) -> int {
        const std::string workgroup = state.value(1);
        if (workgroup.empty()) {
            showMessage("Field is required.");
            return 1;
        }
        for (int other = 0; other < static_cast<int>(rows.size()); ++other) {
            // The row being edited is not compared with itself, so it can be saved unchanged; an
            // added row has index -1 and is compared with all. Case is ignored and only the first
            // word of a row counts: "SALES East" refuses "sales".
            if (other != index &&
                platform::equalsIgnoreCaseAscii(firstWord(rows[static_cast<std::size_t>(other)]),
                                                workgroup)) {
                showMessage("Workgroup is already defined.");
                return 1;
            }
        }
        return 0;
    };
    EntryFormFrame frame;
    frame.window = {7, 2, 11, 77};
    frame.title = "[ Workgroup Subscription ]";
    if (!runEntryForm(frame, form)) {
        return;
    }
    if (index < 0) {
        rows.push_back(form.fields[0].value);
    } else {
        rows[static_cast<std::size_t>(index)] = form.fields[0].value;
    }
}

}  // namespace

void runWorkgroupList(ConfigSession& session) {
    const std::string path = session.publicDir() + kWorkgroupFile;
    TableLines table = readTableLines(path);
    // Stops before the editor opens: rows from a file read only in part would be saved over the
    // complete one.
    if (!tableReadWhole(table, path)) {
        return;
    }
    std::vector<std::string> rows = std::move(table.lines);
    ListEditorLayout layout;
    layout.window = {4, 14, 20, 65};
    layout.windowAttribute = 0x2F;
    layout.title = "[ MHS Workgroups allowed in cc:Mail Directory ]";
    layout.pickArea = {5, 16, 19, 63};
    layout.pickAttribute = 0x2F;
    layout.barAttribute = 0x70;
    layout.drawRowsBehind = false;
    // editWorkgroup changes the rows in memory, and the function passed here stores the complete
    // list each time it is called. An empty list removes the file instead of leaving an empty one,
    // which readTableLines later reads as no rows.
    runListEditor(layout, path, rows, editWorkgroup, [&](const std::vector<std::string>& list) {
        if (list.empty()) {
            return removeTableFile(path);
        }
        std::string text;
        for (const std::string& row : list) {
            text += row + "\r\n";
        }
        return writeTableFile(path, text);
    });
}

}  // namespace zv::config
