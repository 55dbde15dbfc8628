// Help: the help file is text, a line "@N" starts help category N and the
// lines after it, up to the next "@N" line, are its text. Every screen sets the
// current category; a sub-screen saves it and restores it when it closes
// (HelpCategoryScope). F1 shows the current category in the help window.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/screen.h"

namespace zv::ui {

struct HelpText {
    std::map<int, std::vector<std::string>> categories;
    // The category's lines; nullptr when the file has no such category.
    const std::vector<std::string>* find(int category) const;
};

// Lines end at CR LF or LF; "@N" may have blanks after the number; lines
// before the first "@N" line are ignored, and so are the empty lines at the
// end of a category; a category given twice keeps its first text.
HelpText parseHelpText(std::string_view text);
// Reads a help file (a DOS path); nullopt when it cannot be read.
std::optional<HelpText> loadHelpFile(const std::string& path);

// The text shown for a category the help file lacks (or without a file).
constexpr std::string_view kNoHelpText = "No help is available for this screen.";

// The help of one program: its text, where F1 shows it, and the current
// category with the stack of saved ones.
class Help {
  public:
    void setText(HelpText text) {
        text_ = std::move(text);
        bound_ = true;
    }
    // True once a help text is bound: from then on F1 shows help.
    bool bound() const { return bound_; }
    const HelpText& text() const { return text_; }

    // The window the help is shown in (screen rows and columns).
    Rect window() const { return window_; }
    void setWindow(const Rect& window) { window_ = window; }

    int category() const { return category_; }
    void setCategory(int category) { category_ = category; }
    // Saves the current category and sets another; pop() brings it back.
    void push(int category);
    void pop();

  private:
    HelpText text_;
    bool bound_ = false;
    Rect window_{2, 2, 22, 77};
    int category_ = 0;
    std::vector<int> saved_;
};

class Display;

// Sets a help category for the lifetime of the object and restores the one
// before it at the end (a sub-screen's category).
class HelpCategoryScope {
  public:
    HelpCategoryScope(Display& display, int category);
    ~HelpCategoryScope();
    HelpCategoryScope(const HelpCategoryScope&) = delete;
    HelpCategoryScope& operator=(const HelpCategoryScope&) = delete;

  private:
    Display& display_;
};

// Shows the current category's text in the help window, scrolling with the
// cursor keys, Home, End, PgUp and PgDn, until Esc or Enter.
void showHelp(Display& display);

}  // namespace zv::ui
