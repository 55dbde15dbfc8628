// Reading a queued SMF message back; see smf_reader.h.
#include "sim/mhsim/smf_reader.h"

#include "platform/ascii_case.h"

namespace zv::sim {

namespace {

// Splits the bytes of a message into version, header lines and text, then looks up fields and
// takes their lists apart. parseSmfFile does the first step and stops the header at a line
// isBlankLine accepts, which may hold spaces and CRs as well as nothing. smfFieldValue works on
// the resulting header lines, and its value goes to one of the two split functions. No step
// reports malformed input; missing parts come back empty or as none.
bool isBlankLine(const std::string& line) {
    return line.find_first_not_of(" \r") == std::string::npos;
}

// Empty items are dropped, so the comma and the space in "A, B" together make one separator.
void pushItem(std::vector<std::string>& items, std::string& item) {
    if (!item.empty()) {
        items.push_back(item);
    }
    item.clear();
}

}  // namespace

SmfFile parseSmfFile(const std::string& bytes) {
    SmfFile file;
    std::size_t pos = 0;
    std::size_t firstEnd = bytes.find('\n');
    if (firstEnd != std::string::npos) {
        std::string first = bytes.substr(0, firstEnd);
        while (!first.empty() && first.back() == '\r') {
            first.pop_back();
        }
        // When the first line is neither form, pos stays at 0 and that line is read again as a
        // header line.
        if (first == "\x03" || first == "SMF-71") {
            file.version = first == "SMF-71" ? 71 : 70;
            pos = firstEnd + 1;
        }
    }
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(pos, end - pos);
        // For a last line without LF this is one past the size, which ends the loop; the check
        // before substr below then keeps the text empty instead of letting substr throw.
        pos = end + 1;
        if (isBlankLine(line)) {
            break;
        }
        while (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        file.headerLines.push_back(line);
    }
    if (pos < bytes.size()) {
        file.text = bytes.substr(pos);
    }
    return file;
}

std::optional<std::string> smfFieldValue(const SmfFile& file, const std::string& fieldName) {
    for (std::size_t i = 0; i < file.headerLines.size(); ++i) {
        const std::string& line = file.headerLines[i];
        // The colon belongs to fieldName, so "Attachment:" does not match an "Attachment-name:"
        // line.
        std::size_t start = line.find_first_not_of("0123456789");
        if (start == std::string::npos ||
            !platform::startsWithIgnoreCaseAscii(line.substr(start), fieldName)) {
            continue;
        }
        std::string value = line.substr(start + fieldName.size());
        // If only spaces follow the field name, the search gives npos and erase clears the whole
        // value.
        value.erase(0, value.find_first_not_of(' '));
        for (std::size_t next = i + 1;
             next < file.headerLines.size() && !file.headerLines[next].empty() &&
             file.headerLines[next][0] == ' ';
             ++next) {
            const std::string& more = file.headerLines[next];
            // The search finds a character in lines from parseSmfFile, because a line of spaces
            // alone would have ended the header.
            value += " " + more.substr(more.find_first_not_of(' '));
        }
        return value;
    }
    return std::nullopt;
}

std::vector<std::string> splitParcelNames(const std::string& value) {
    std::vector<std::string> items;
    std::string item;
    for (char c : value) {
        if (c == ',' || c == ' ') {
            pushItem(items, item);
        } else {
            item += c;
        }
    }
    pushItem(items, item);
    return items;
}

std::vector<std::string> splitAttachmentNames(const std::string& value) {
    std::vector<std::string> items;
    std::string item;
    bool quoted = false;
    for (char c : value) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' || (c == ' ' && !quoted)) {
            pushItem(items, item);
        } else {
            item += c;
        }
    }
    pushItem(items, item);
    return items;
}

}  // namespace zv::sim
