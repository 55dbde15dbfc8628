// The gateway selection list: every directory under the mail root's GATES
// directory that holds PUBLIC\ZVCCMAIL.DAT, with the post office of the first line of
// its mapping table. At the first start a single gateway is chosen without
// showing the list.
#include <algorithm>

#include "common/fixed_text.h"
#include "common/line_reader.h"
#include "common/site_names.h"
#include "config/list_editors.h"
#include "config/screen_conventions.h"
#include "config/table_lines.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "ui/help.h"
#include "ui/pick_list.h"

namespace zv::config {

namespace {

// Used both to cut the name and to pad the column. A row is then 1 + 8 + 8 + 30 + 1 = 48
// characters, which fills columns 16 to 63 of the list.
constexpr std::size_t kGatewayPostOfficeWidth = 30;

// The post office of the first line of a gateway's mapping table.
std::string firstPostOffice(const std::string& mappingFile) {
    platform::DosFile file =
        platform::openFile(mappingFile, platform::Access::Read, platform::Sharing::DenyNone);
    // A gateway whose mapping table cannot be opened is still listed, with a blank post office. An
    // empty table gives the same.
    if (!file.isOpen()) {
        return "";
    }
    common::LineReader reader(file);
    std::string line;
    std::string postOffice;
    if (reader.readLine(line)) {
        // The name runs up to the field mark and may contain blanks. Only a line without a mark is
        // cut at its first word.
        std::size_t mark = line.find(kFieldMark);
        postOffice = mark != std::string::npos ? line.substr(0, mark) : firstWord(line);
    }
    (void)file.close();  // only read: nothing to lose
    return common::cutToWidth(postOffice, kGatewayPostOfficeWidth);
}

}  // namespace

// Returns the chosen gateway's directory name, or an empty string when the list is left without a
// choice.
std::string runGatewaySelection(ConfigSession& session) {
    showPleaseWait();
    std::vector<std::string> lines;
    int highlighted = 0;
    platform::FileSearch search;
    const std::string gates = common::gatesOf(session.mailRoot);
    // The DOS pattern "*." matches names without an extension. The search ends early once
    // kMaxListRows rows have been collected.
    for (bool found = search.first(gates + "*.", true); found && lines.size() < kMaxListRows;
         found = search.next()) {
        const std::string name = search.entry().name;
        const std::string publicDir = common::publicOf(gates + name + "\\");
        if (!platform::fileExists(publicDir + common::kInstalledMarkFile)) {
            continue;
        }
        // Taken before the row is added, so the current size is the index the row will get: with
        // two rows already listed, the match is row 2. Without a match the first row is
        // highlighted.
        if (platform::equalsIgnoreCaseAscii(name, session.gatewayName)) {
            highlighted = static_cast<int>(lines.size());
        }
        // The name must stay the first word of the row, because the selection is read back from
        // the row text with firstWord.
        lines.push_back(
            " " + common::padToWidth(name, 8) + "        " +
            common::padToWidth(firstPostOffice(publicDir + kMappingFile), kGatewayPostOfficeWidth) +
            " ");
    }
    hidePleaseWait();

    // Decided before any window is opened, so this return has nothing to close. With no gateway at
    // all the empty list is still shown.
    if (session.firstStart && lines.size() == 1) {
        return firstWord(lines[0]);
    }
    ui::Display& display = configDisplay();
    ui::HelpCategoryScope help(display, kHelpGatewayList);
    openStatusLine();
    statusLine("Esc=Return        Enter=Select        F1=Help");
    ui::WindowStyle style;
    style.border = ui::Border::Single;
    style.attribute = 0x4F;
    style.borderAttribute = 0x4F;
    display.openWindow(ui::Rect{4, 14, 20, 65}, style, "[ Select Gateway to Configure ]");
    display.print(0, 1, " MHS Gateway     cc:Mail Network/Post Office ");

    ui::PickList list;
    list.area = ui::Rect{6, 16, 19, 63};
    list.border = ui::Border::None;
    list.attribute = 0x47;
    list.borderAttribute = 0x47;
    list.barAttribute = 0x74;
    list.initial = highlighted;
    ui::PickResult result = ui::runPickList(display, list, lines);
    // Two windows are open at this point, the selection frame and the status line below it.
    display.closeWindow();
    display.closeWindow();
    display.refresh();
    // The index is tested along with the key so that Enter without a valid row never reaches the
    // row lookup.
    if (result.key != ui::kKeyEnter || result.index < 0) {
        return "";
    }
    return firstWord(lines[static_cast<std::size_t>(result.index)]);
}

}  // namespace zv::config
