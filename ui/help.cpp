// Help file parsing, the category stack and the help window.
#include "ui/help.h"

#include <algorithm>

#include "common/whole_file.h"
#include "platform/dos_file.h"
#include "ui/display.h"

namespace zv::ui {

namespace {

// The category number of an "@N" line.
std::optional<int> categoryLine(std::string_view line) {
    if (line.size() < 2 || line[0] != '@') {
        return std::nullopt;
    }
    // The '@' at index 0 means the search finds at least that, so end is a real index. Used as a
    // count from index 1, it takes everything up to the last non-blank: "@12  " gives end 2 and
    // "12", while "@  " gives end 0 and no digits.
    std::size_t end = line.find_last_not_of(" \t");
    std::string_view digits = line.substr(1, end);
    // Nine digits at most keep the number within int, so std::stoi cannot throw. A line such as
    // "@1234567890" or "@5 x" is not a heading and stays ordinary text.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(std::string(digits));
}

}  // namespace

// The pointer leads into the map itself, so it holds only while this HelpText lives and the entry
// stays in it.
const std::vector<std::string>* HelpText::find(int category) const {
    auto found = categories.find(category);
    return found == categories.end() ? nullptr : &found->second;
}

HelpText parseHelpText(std::string_view text) {
    HelpText help;
    // Where text lines go: nowhere while null (before the first heading), into a map entry, or
    // into ignored for a repeated category. Map entries do not move on insertion, so the pointer
    // survives later headings.
    std::vector<std::string>* current = nullptr;
    std::vector<std::string> ignored;
    // Must run before current moves to another category, and once more after the loop for the last
    // one. Lines holding only blanks are not empty and stay.
    auto endCategory = [&] {
        while (current != nullptr && !current->empty() && current->back().empty()) {
            current->pop_back();
        }
    };
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without LF takes the rest of the text; npos + 1 would wrap to 0 and the loop
        // would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (std::optional<int> category = categoryLine(line)) {
            endCategory();
            // try_emplace leaves an existing entry untouched, which is how the first text of a
            // category wins.
            auto [place, added] = help.categories.try_emplace(*category);
            current = added ? &place->second : &ignored;
            ignored.clear();
            continue;
        }
        if (current != nullptr) {
            current->emplace_back(line);
        }
    }
    endCategory();
    return help;
}

std::optional<HelpText> loadHelpFile(const std::string& path) {
    const std::optional<std::string> bytes = common::readWholeFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    return parseHelpText(*bytes);
}

void Help::push(int category) {
    saved_.push_back(category_);
    category_ = category;
}

// Drops whatever setCategory() set since the matching push(). With nothing saved, the current
// category stays.
void Help::pop() {
    if (!saved_.empty()) {
        category_ = saved_.back();
        saved_.pop_back();
    }
}

// Scopes must end in the reverse order of their start, since the destructor pops the newest saved
// category, whichever scope pushed it.
HelpCategoryScope::HelpCategoryScope(Display& display, int category) : display_(display) {
    display_.help().push(category);
}

HelpCategoryScope::~HelpCategoryScope() {
    display_.help().pop();
}

void showHelp(Display& display) {
    const Help& help = display.help();
    // Static because lines below refers to the chosen vector without copying it.
    static const std::vector<std::string> kNone{std::string(kNoHelpText)};
    const std::vector<std::string>* found = help.text().find(help.category());
    const std::vector<std::string>& lines = found != nullptr ? *found : kNone;

    WindowStyle style;
    style.border = Border::Double;
    style.attribute = 0x70;
    style.borderAttribute = 0x74;
    style.shadow = true;
    display.openWindow(help.window(), style, "[ Help ]");
    Rect inside = display.inside();
    int rows = inside.height();
    // The largest top that still fills the window: 30 lines in 18 rows give 12, and a text that
    // fits gives 0, so it cannot scroll.
    int last = std::max(0, static_cast<int>(lines.size()) - rows);
    int top = 0;
    display.hideCursor();
    for (;;) {
        display.clear();
        for (int row = 0; row < rows && top + row < static_cast<int>(lines.size()); ++row) {
            // A copy, so that turning each tab into one blank leaves the stored help text as it
            // was.
            std::string line = lines[static_cast<std::size_t>(top + row)];
            std::replace(line.begin(), line.end(), '\t', ' ');
            display.print(row, 1, line);
        }
        Key key = display.readKey();
        if (key == kKeyEsc || key == kKeyEnter) {
            break;
        }
        switch (key) {
            case kKeyUp:
                top = std::max(0, top - 1);
                break;
            case kKeyDown:
                top = std::min(last, top + 1);
                break;
            case kKeyPgUp:
                top = std::max(0, top - rows);
                break;
            case kKeyPgDn:
                top = std::min(last, top + rows);
                break;
            case kKeyHome:
                top = 0;
                break;
            case kKeyEnd:
                top = last;
                break;
            default:
                break;
        }
    }
    display.closeWindow();
}

}  // namespace zv::ui
