// The list editor shared by the mapping, directory partner and workgroup
// lists: a status line, a list window with its title and header, a pick list
// over the rows; Ins adds a row through the table's entry form, Enter edits
// the highlighted one, Del removes it at once, Esc leaves. Also the entry
// form frame the three tables' forms open in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/table_lines.h"
#include "ui/form.h"
#include "ui/screen.h"

namespace zv::config {

constexpr char kListKeyHelp[] =
    "Esc=Return       Enter=Modify       Ins=Add       Del=Delete       F1=Help";
constexpr char kEntryFormKeyHelp[] = "Esc=Cancel       Ctrl-Enter=Accept        F1=Help";

struct ListEditorLayout {
    ui::Rect window;
    std::uint8_t windowAttribute = 0x4F;
    std::string title;
    std::string header;  // window row 0, column 1; empty: none
    ui::Rect pickArea;
    std::uint8_t pickAttribute = 0x47;
    std::uint8_t barAttribute = 0x74;
    // The rows are drawn in the window behind the pick list (rows 1-15).
    bool drawRowsBehind = true;
    std::string keyHelp = kListKeyHelp;
};

// Edits one row: index -1 for a new row (appended when accepted), else the
// row at that index. The rows are the list's display lines.
using RowEditor = std::function<void(std::vector<std::string>& rows, int index)>;
// Writes the final rows to the table.
using TableWriter = std::function<TableWriteResult(const std::vector<std::string>& rows)>;

// Runs the list over `rows` until Esc; the caller loads the rows before and
// `write` writes them after, while the "Please Wait" box is up. A table that
// could not be written is reported (reportTableWrite), then the windows close.
void runListEditor(const ListEditorLayout& layout, const std::string& tablePath,
                   std::vector<std::string>& rows, const RowEditor& editRow,
                   const TableWriter& write);

// Shows why the table at `path` was not written: "Error Creating Temporary
// File!" when its work file could not be, as for the settings file, "Error
// writing file PATH" when the table itself could not be replaced or removed.
// Nothing for Written.
void reportTableWrite(TableWriteResult result, const std::string& path);

// False, after showing "Error reading file PATH", when the table is there
// but could not be read whole: the editor then leaves without writing, so
// that rows it never saw are not lost.
bool tableReadWhole(const TableLines& table, const std::string& path);

struct EntryFormFrame {
    ui::Rect window{6, 2, 16, 77};
    std::string title;
    std::string keyHelp = kEntryFormKeyHelp;
    std::string restoreKeyHelp = kListKeyHelp;  // the list's, shown again after
};

// Opens the entry form's window (0x1F with a shadow) and status line text,
// runs the form with the form key handler, closes the window and gives the
// status line back. True when the form was accepted.
bool runEntryForm(const EntryFormFrame& frame, ui::Form& form);

}  // namespace zv::config
