// The post office mapping list over ZVCCMAIL.MAP and its entry form. A row
// whose workgroup changes loses its host's user table and store (HOST.TAB,
// .ZVI, .ZVD), so the gateway's next user scan builds them again under the
// new workgroup; the default post office's row always belongs to the gateway.
#include "common/dos_file_name.h"
#include "common/fixed_text.h"
#include "common/settings_registry.h"
#include "common/site_names.h"
#include "config/list_editor.h"
#include "config/list_editors.h"
#include "config/screen_conventions.h"
#include "config/table_lines.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "ui/help.h"

namespace zv::config {

namespace {

// A host name used as a file name must stay inside the PUBLIC directory.
void deleteHostFiles(const ConfigSession& session, const std::string& host) {
    if (!common::isPlainFileName(host)) {
        return;
    }
    // The name is appended directly to publicDir(), which therefore has to end in its separator,
    // as the table path in runMappingList also requires.
    for (const char* extension :
         {common::kTableExtension, common::kIndexExtension, common::kDataExtension}) {
        // The editor shows no failure.
        (void)platform::removeFile(session.publicDir() + host + extension);
    }
}

// The stored setting comes first; the session's name is the fallback.
std::string defaultPostOffice(const ConfigSession& session) {
    return common::readOr(common::setting::kPostOfficeName, session.postOfficeName);
}

// The form works on copies of the row's fields, and `rows` changes only after it is accepted, so a
// cancelled form leaves the list as it was. The table itself is written later, by the writer that
// runMappingList passes on.
void editMapping(ConfigSession& session, std::vector<std::string>& rows, int index) {
    MappingFields start;
    if (index >= 0) {
        start = mappingFieldsOfDisplayLine(rows[static_cast<std::size_t>(index)]);
    }
    const std::string rememberedWorkgroup = start.workgroup;

    ui::Form form;
    form.helpCategory = kHelpMappingForm;
    form.texts = {{1, 5, "cc:Mail Post Office Name:"},
                  {2, 13, "MHS/ZV Host Name:"},
                  {3, 8, "MHS/ZV Workgroup Name:"}};
    form.fields.resize(3);
    // Rows are kept as display lines and split back into fields on each edit, so the input widths
    // come from the shared column constants. Changing a width here alone would let a value outgrow
    // its column.
    form.fields[0] = {
        1, 32, static_cast<int>(kPostOfficeWidth), ui::FieldMask::Text, false, start.postOffice,
        {}};
    form.fields[1] = {2,          32, static_cast<int>(kHostWidth), ui::FieldMask::Text, false,
                      start.host, {}};
    form.fields[2] = {
        3, 32, static_cast<int>(kWorkgroupWidth), ui::FieldMask::Text, false, start.workgroup, {}};
    // Returns 0 to accept, or the number of the field to correct. Fields count from 1 here but
    // from 0 in form.fields, so value(1) is the post office held in form.fields[0].
    form.validate = [&](ui::FormState& state) -> int {
        for (int field = 1; field <= 3; ++field) {
            if (state.value(field).empty()) {
                showMessage("Field is required.");
                return field;
            }
        }
        const std::string postOffice = state.value(1);
        const std::string host = state.value(2);
        const std::string workgroup = state.value(3);
        // A new row counts as changed. For an existing row letter case is ignored, so going from
        // "Sales" to "SALES" is no change, while "Sales" to "Support" is.
        const bool workgroupChanged =
            index < 0 || !platform::equalsIgnoreCaseAscii(workgroup, rememberedWorkgroup);
        if (platform::equalsIgnoreCaseAscii(postOffice, defaultPostOffice(session))) {
            if (!platform::equalsIgnoreCaseAscii(host, session.gatewayName)) {
                showMessage("Host name for default post office must match gateway name.");
                // Puts the required name into the field, so accepting the form again passes this
                // test without retyping.
                state.setValue(2, session.gatewayName);
                return 2;
            }
            if (workgroupChanged) {
                deleteHostFiles(session, session.gatewayName);
            }
        } else if (workgroupChanged) {
            deleteHostFiles(session, host);
        }
        // Post office and host must each be unique in the list, ignoring case. The edited row is
        // skipped, or saving it unaltered would clash with itself; for a new row index is -1, so
        // no row is skipped. The first clashing row decides the message, and within a row the post
        // office is tested before the host.
        for (int other = 0; other < static_cast<int>(rows.size()); ++other) {
            if (other == index) {
                continue;
            }
            MappingFields row = mappingFieldsOfDisplayLine(rows[static_cast<std::size_t>(other)]);
            if (platform::equalsIgnoreCaseAscii(row.postOffice, postOffice)) {
                showMessage("Post Office Name is already defined.");
                return 1;
            }
            if (platform::equalsIgnoreCaseAscii(row.host, host)) {
                showMessage("Host is already defined.");
                return 2;
            }
        }
        return 0;
    };

    EntryFormFrame frame;
    frame.title = "[ Workgroup Mapping ]";
    if (!runEntryForm(frame, form)) {
        return;
    }
    std::string line = mappingDisplayLine(
        MappingFields{form.fields[0].value, form.fields[1].value, form.fields[2].value}, false);
    // An edited row keeps its place and a new one goes last, so the order of the table's lines is
    // preserved.
    if (index < 0) {
        rows.push_back(line);
    } else {
        rows[static_cast<std::size_t>(index)] = line;
    }
}

}  // namespace

void runMappingList(ConfigSession& session) {
    const std::string path = session.publicDir() + kMappingFile;
    const TableLines table = readTableLines(path);
    if (!tableReadWhole(table, path)) {
        return;
    }
    std::vector<std::string> rows;
    for (const std::string& line : table.lines) {
        rows.push_back(mappingDisplayLine(parseMappingFileLine(line)));
    }
    // An empty table starts with a row for the default post office, with the gateway as both host
    // and workgroup, which meets the rule editMapping enforces. The name is cut because the
    // setting may be wider than its column. The row is written on leaving even if nothing was
    // edited.
    if (rows.empty()) {
        rows.push_back(mappingDisplayLine(
            MappingFields{common::cutToWidth(defaultPostOffice(session), kPostOfficeWidth),
                          session.gatewayName, session.gatewayName}));
    }

    ui::HelpCategoryScope help(configDisplay(), kHelpMappingList);
    ListEditorLayout layout;
    // The window's top row is 4 and the pick area starts at 6, which leaves row 5 for the header.
    // Moving one rectangle means moving the other.
    layout.window = {4, 0, 20, 79};
    layout.title = "[ cc:Mail to MHS Name Mappings ]";
    layout.header = " cc:Mail Post Office        MHS Host   MHS Workgroup";
    layout.pickArea = {6, 2, 19, 77};
    runListEditor(
        layout, path, rows,
        [&](std::vector<std::string>& list, int index) { editMapping(session, list, index); },
        [&](const std::vector<std::string>& list) {
            // The whole table is built in memory and handed over in one call, one CR LF ended line
            // per row; with no rows the text is empty.
            std::string text;
            for (const std::string& row : list) {
                text += mappingFileRow(row) + "\r\n";
            }
            return writeTableFile(path, text);
        });
}

}  // namespace zv::config
