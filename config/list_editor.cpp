// The list editor loop. The rows are redrawn behind the pick list on every
// round, from a first line that keeps the highlighted one in view.
#include "config/list_editor.h"

#include <algorithm>

#include "config/screen_conventions.h"
#include "config/table_lines.h"
#include "ui/pick_list.h"

namespace zv::config {

namespace {

constexpr int kRowsBehind = 15;

// Chooses the first row to draw. With 40 rows, highlighting row 13 starts at 0, row 20 starts at
// 20 since 34 is below 40, and row 30 starts at 26, so that the end of the list fills the window.
int firstRowShown(int highlighted, int count) {
    if (highlighted < 14) {
        return 0;
    }
    if (highlighted + 14 < count) {
        return highlighted;
    }
    return std::max(0, count - 14);
}

void drawRowsBehind(const ListEditorLayout& layout, const std::vector<std::string>& rows,
                    int highlighted) {
    ui::Display& display = configDisplay();
    // Clearing also wipes the header, so it is printed again. Rows start one line lower, whether
    // there is a header or not.
    display.clear();
    if (!layout.header.empty()) {
        display.print(0, 1, layout.header);
    }
    int count = static_cast<int>(rows.size());
    int first = firstRowShown(highlighted, count);
    for (int i = 0; i < kRowsBehind && first + i < count; ++i) {
        display.print(1 + i, 1, rows[static_cast<std::size_t>(first + i)], layout.pickAttribute);
    }
}

}  // namespace

// Changes are made directly in the caller's rows, and there is no way to discard them: Esc ends
// the loop and the table is then written, even when nothing was changed.
void runListEditor(const ListEditorLayout& layout, const std::string& tablePath,
                   std::vector<std::string>& rows, const RowEditor& editRow,
                   const TableWriter& write) {
    ui::Display& display = configDisplay();
    openStatusLine();
    statusLine(layout.keyHelp);
    ui::WindowStyle style;
    style.border = ui::Border::Single;
    style.attribute = layout.windowAttribute;
    style.borderAttribute = layout.windowAttribute;
    display.openWindow(layout.window, style, layout.title);
    if (!layout.header.empty()) {
        display.print(0, 1, layout.header);
    }

    ui::PickList list;
    list.area = layout.pickArea;
    list.border = ui::Border::None;
    list.attribute = layout.pickAttribute;
    list.borderAttribute = layout.pickAttribute;
    list.barAttribute = layout.barAttribute;
    // Ins and Del end the pick list like Enter and Esc do, so that the loop below can act on them
    // before the list is shown again.
    list.exitKeys = {ui::kKeyIns, ui::kKeyDel};
    int highlighted = 0;
    for (;;) {
        if (layout.drawRowsBehind) {
            drawRowsBehind(layout, rows, highlighted);
        }
        list.initial = highlighted;
        ui::PickResult result = ui::runPickList(display, list, rows);
        // Carried into the next round, so the list reopens where the user was and the rows behind
        // it are drawn to match.
        highlighted = result.highlighted;
        if (result.key == ui::kKeyEsc) {
            break;
        }
        if (result.key == ui::kKeyIns) {
            // Checked before the row editor opens, so nobody fills in an entry that has no room.
            if (rows.size() >= kMaxListRows) {
                showMessage("The list is full.");
                continue;
            }
            // The index -1 tells the editor that no existing row is being edited.
            editRow(rows, -1);
        } else if (result.key == ui::kKeyDel) {
            // On an empty list there is nothing to erase, and a negative index would point before
            // the first row.
            if (!rows.empty() && result.index >= 0) {
                rows.erase(rows.begin() + result.index);
            }
        } else if (!rows.empty() && result.index >= 0) {
            editRow(rows, result.index);
        }
    }

    showPleaseWait();
    // The result is kept until the wait notice is gone, so that an error message does not appear
    // together with it.
    const TableWriteResult written = write(rows);
    hidePleaseWait();
    reportTableWrite(written, tablePath);
    display.closeWindow();
    display.closeWindow();
    display.refresh();
}

// The caller can use the result to stop before editing: a table read only in part would be written
// back by runListEditor without its remaining rows.
bool tableReadWhole(const TableLines& table, const std::string& path) {
    if (!table.whole) {
        showMessage("Error reading file " + path);
    }
    return table.whole;
}

// Other results produce no message, so a successful write passes silently.
void reportTableWrite(TableWriteResult result, const std::string& path) {
    if (result == TableWriteResult::TempFileError) {
        showMessage("Error Creating Temporary File!");
    } else if (result == TableWriteResult::ReplaceError) {
        showMessage("Error writing file " + path);
    }
}

bool runEntryForm(const EntryFormFrame& frame, ui::Form& form) {
    ui::Display& display = configDisplay();
    statusLine(frame.keyHelp);
    display.openWindow(frame.window, boxStyle(0x1F), frame.title);
    // Replaces whatever key handler the caller put in the form. The entered values stay in the
    // caller's form, and the return value tells whether to use them.
    form.keyHandler = formKeyHandler();
    ui::FormResult result = ui::runForm(display, form);
    display.closeWindow();
    // The form wrote over the status line of the screen beneath it, so that screen's key help is
    // put back.
    statusLine(frame.restoreKeyHelp);
    display.refresh();
    return result.accepted;
}

}  // namespace zv::config
