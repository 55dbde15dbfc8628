// The host-to-host directory partner list over ZVCCMAIL.DA (host and
// directory assistance level 0, 1 or 2 a line) and its entry form. The help
// category (610) is set by the Directory Synchronization menu.
#include "config/list_editor.h"
#include "config/list_editors.h"
#include "config/screen_conventions.h"
#include "config/table_lines.h"
#include "platform/ascii_case.h"

namespace zv::config {

namespace {

// Has one more space after Esc=Cancel than the shared kEntryFormKeyHelp.
constexpr char kPartnerFormKeyHelp[] = "Esc=Cancel        Ctrl-Enter=Accept        F1=Help";

// Needs nothing from the session, so it is passed to runListEditor as it stands. The row is
// replaced or appended only once the form is accepted.
void editPartner(std::vector<std::string>& rows, int index) {
    PartnerFields start;
    if (index >= 0) {
        start = partnerFieldsOfDisplayLine(rows[static_cast<std::size_t>(index)]);
    }
    ui::Form form;
    form.helpCategory = kHelpHostDirSync;
    form.texts = {{1, 12, "Pellam/MHS Host:"}, {2, 3, "Directory Assistance Level:"}};
    form.fields.resize(2);
    // Eight characters is the longest MHS host name, and one character holds the level.
    form.fields[0] = {1, 32, 8, ui::FieldMask::Text, false, start.host, {}};
    form.fields[1] = {2, 32, 1, ui::FieldMask::Text, false, start.level, {}};
    // Returns the number of the field to correct, counted from 1, or 0 to accept. The empty tests
    // come first, so the later ones have a host to compare and a level character to look at.
    form.validate = [&](ui::FormState& state) -> int {
        const std::string host = state.value(1);
        const std::string level = state.value(2);
        if (host.empty()) {
            showMessage("Field is required.");
            return 1;
        }
        if (level.empty()) {
            showMessage("Field is required.");
            return 2;
        }
        // The field holds one character, so testing the first is enough: "2" passes, "3" or a
        // letter is refused.
        if (level[0] != '0' && level[0] != '1' && level[0] != '2') {
            showMessage("Directory Assistance Level must be 0, 1 or 2");
            return 2;
        }
        // A host may appear once, ignoring case. The edited row is left out so that changing just
        // its level is accepted; with index -1 every row is compared.
        for (int other = 0; other < static_cast<int>(rows.size()); ++other) {
            if (other != index &&
                platform::equalsIgnoreCaseAscii(
                    partnerFieldsOfDisplayLine(rows[static_cast<std::size_t>(other)]).host, host)) {
                showMessage("Host is already defined.");
                return 1;
            }
        }
        return 0;
    };
    EntryFormFrame frame;
    frame.title = "[ Pellam/OVRIN Dir Sync ]";
    frame.keyHelp = kPartnerFormKeyHelp;
    if (!runEntryForm(frame, form)) {
        return;
    }
    std::string line =
        partnerDisplayLine(PartnerFields{form.fields[0].value, form.fields[1].value});
    // A negative index appends; otherwise the row is replaced in place and the order stays.
    if (index < 0) {
        rows.push_back(line);
    } else {
        rows[static_cast<std::size_t>(index)] = line;
    }
}

}  // namespace

void runHostPartnerList(ConfigSession& session) {
    const std::string path = session.publicDir() + kPartnerFile;
    const TableLines table = readTableLines(path);
    if (!tableReadWhole(table, path)) {
        return;
    }
    // A table without lines gives an empty list: unlike the mapping list, no first row is
    // supplied.
    std::vector<std::string> rows;
    for (const std::string& line : table.lines) {
        rows.push_back(partnerDisplayLine(parsePartnerFileLine(line)));
    }
    ListEditorLayout layout;
    // Row 5, between the window's top at 4 and the pick area's at 6, is left for the header.
    layout.window = {4, 14, 20, 65};
    layout.title = "[ Pellam/OVRIN Directory Sync ]";
    layout.header = "     Dir Sync with Host         DA Level         ";
    layout.pickArea = {6, 16, 19, 63};
    runListEditor(layout, path, rows, editPartner, [&](const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& row : list) {
            // The display line is split again because the file has its own layout: host SALES with
            // level 1 is written as "SALES 1" and CR LF, without the list's column padding.
            PartnerFields fields = partnerFieldsOfDisplayLine(row);
            text += fields.host + " " + fields.level + "\r\n";
        }
        return writeTableFile(path, text);
    });
}

}  // namespace zv::config
