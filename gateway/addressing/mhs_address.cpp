// MHS address parser and composer. The parse takes the user up to the first
// delimiter (end, '@', '{', '<', '(', '['), then the workgroup after an '@',
// then scans the rest for groups; each field keeps its first characters only,
// the rest of a long field is consumed.
#include "gateway/addressing/mhs_address.h"

namespace zv::gateway::addressing {

namespace {

bool isDelimiter(char c) {
    return c == '@' || c == '{' || c == '<' || c == '(' || c == '[';
}

bool isTrimmable(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

void trimTrailing(std::string& text) {
    while (!text.empty() && isTrimmable(text.back())) {
        text.pop_back();
    }
}

// Cursor over text that ends at the view's end or its first zero byte.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void advance() { ++pos_; }
    void skipSpaces() {
        while (!atEnd() && text_[pos_] == ' ') {
            ++pos_;
        }
    }
    // A name up to the next delimiter: the first `width` characters kept,
    // trailing trimmable characters removed.
    std::string takeName(std::size_t width) {
        std::string name;
        while (!atEnd() && !isDelimiter(text_[pos_])) {
            if (name.size() < width) {
                name.push_back(text_[pos_]);
            }
            ++pos_;
        }
        trimTrailing(name);
        return name;
    }
    // The content of a group whose opening character has been consumed; the
    // closing character is consumed too. `nests` counts inner pairs.
    std::string takeGroup(char open, char close, bool nests, std::size_t width) {
        std::string content;
        int depth = 0;
        while (!atEnd()) {
            char c = text_[pos_];
            if (c == close) {
                if (depth == 0) {
                    ++pos_;
                    break;
                }
                --depth;
            } else if (nests && c == open) {
                ++depth;
            }
            if (content.size() < width) {
                content.push_back(c);
            }
            ++pos_;
        }
        trimTrailing(content);
        return content;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Runs of spaces become one space; spaces next to a full stop go.
std::string tidyWorkgroup(const std::string& workgroup) {
    std::string tidy;
    for (char c : workgroup) {
        if (c == ' ') {
            if (!tidy.empty() && (tidy.back() == ' ' || tidy.back() == '.')) {
                continue;
            }
            tidy.push_back(c);
        } else {
            if (c == '.' && !tidy.empty() && tidy.back() == ' ') {
                tidy.pop_back();
            }
            tidy.push_back(c);
        }
    }
    return tidy;
}

}  // namespace

MhsAddress parseMhsAddress(std::string_view text) {
    MhsAddress address;
    Scanner scan(text);
    scan.skipSpaces();
    address.user = scan.takeName(kMhsNameWidth);
    if (address.user.empty()) {
        return address;
    }
    scan.skipSpaces();
    if (scan.peek() == '@') {
        scan.advance();
        scan.skipSpaces();
        address.workgroup = tidyWorkgroup(scan.takeName(kMhsNameWidth));
    }
    scan.skipSpaces();
    while (!scan.atEnd()) {
        char c = scan.peek();
        scan.advance();
        switch (c) {
            case '{':
                address.braced = scan.takeGroup('{', '}', true, kMhsBracedWidth);
                break;
            case '(':
                address.comment = scan.takeGroup('(', ')', true, kMhsNameWidth);
                break;
            case '<':
                scan.takeGroup('<', '>', true, 0);
                break;
            case '[':
                scan.takeGroup('[', ']', false, 0);
                break;
            default:
                break;
        }
    }
    return address;
}

UserWorkgroup splitUserWorkgroup(std::string_view text) {
    MhsAddress address = parseMhsAddress(text);
    return {std::move(address.user), std::move(address.workgroup)};
}

std::string formatMhsAddress(const MhsAddress& address, std::string_view longName) {
    if (address.user.empty()) {
        return {};
    }
    std::string text = address.user;
    text += '@';
    if (address.workgroup.empty()) {
        text += longName;
    } else {
        text += address.workgroup;
    }
    if (!address.comment.empty()) {
        text += " (";
        text += address.comment;
        text += ')';
    }
    if (!address.braced.empty()) {
        text += " {";
        text += address.braced;
        text += '}';
    }
    return text;
}

bool isSmf70NameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '$' || c == '#';
}

bool isSmf70UserName(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (name.size() > 8) {
        return false;
    }
    for (char c : name) {
        if (!isSmf70NameChar(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace zv::gateway::addressing
