// Header end, header lines and field lookup of SMF message files.
#include "gateway/inbound/smf_header.h"

#include "common/fixed_text.h"
#include "gateway/inbound/inbound_message.h"
#include "platform/ascii_case.h"

namespace zv::gateway::inbound {
namespace {

// Finds the end of a message header, splits the header into cleaned lines and looks fields up in
// them. findHeaderEnd comes first, as it also turns the header's NUL bytes into spaces;
// splitHeaderLines then builds the list that the lookup functions search. Lookup and value offset
// skip leading digits through the same helper, so an offset is valid only for a line found under
// the same name.
bool isBlankByte(char c) {
    return c == ' ' || c == '\r' || c == '\0';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view line) {
    std::size_t p = 0;
    while (p < line.size() && isDigit(line[p])) {
        ++p;
    }
    return p;
}

// True when the line names the field behind its leading digits, letter case ignored.
bool namesField(std::string_view line, std::string_view name) {
    const std::size_t p = skipDigits(line);
    return platform::startsWithIgnoreCaseAscii(line.substr(p), name);
}

// A field name without a space behind its colon gets one.
std::string withSpaceAfterFieldName(std::string line) {
    if (line.empty() || line[0] == ' ') {
        return line;
    }
    // The first colon or space decides: "Subject:Hi" becomes "Subject: Hi", while a line whose
    // first space comes before its colon is no field name and stays unchanged.
    std::size_t stop = line.find_first_of(": ");
    if (stop != std::string::npos && line[stop] == ':' &&
        (stop + 1 == line.size() || line[stop + 1] != ' ')) {
        line.insert(stop + 1, 1, ' ');
    }
    return line;
}

// The fields whose lines are never cut: the address lists and the
// attachment lists, where a cut would lose a recipient or an attachment.
bool isListField(std::string_view line) {
    static constexpr std::string_view kListFields[] = {
        "To:", "Copies-to:", "Send-to:", "Attachment:", "Attachment-name:", "Attachment-date:"};
    for (std::string_view name : kListFields) {
        if (namesField(line, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::size_t findHeaderEnd(std::string& buffer) {
    const std::size_t size = buffer.size();
    for (std::size_t i = 0; i < size; ++i) {
        if (buffer[i] == '\0') {
            buffer[i] = ' ';
            continue;
        }
        if (buffer[i] != '\n') {
            continue;
        }
        // The test starts behind an LF, so a blank first line does not end the header. In "To:
        // A\r\n\r\nHi" the LF at 6 leads to the one at 8, and 9 is returned.
        std::size_t lineStart = i + 1;
        if (lineStart < size && buffer[lineStart] == '\r') {
            ++lineStart;
        }
        std::size_t k = lineStart;
        while (k < size && isBlankByte(buffer[k])) {
            ++k;
        }
        if (k < size && buffer[k] == '\n') {
            // The outer loop has not reached these bytes yet, so their NULs are replaced here
            // before the return.
            for (std::size_t j = i + 1; j < k; ++j) {
                if (buffer[j] == '\0') {
                    buffer[j] = ' ';
                }
            }
            return k + 1;
        }
    }
    // The same value results when the blank line is the last thing in the buffer, so a caller
    // cannot tell the two cases apart by it.
    return size;
}

std::vector<std::string> splitHeaderLines(std::string_view header, HeaderLineCuts* cuts) {
    HeaderLineCuts counted;
    std::vector<std::string> lines;
    bool inList = false;  // the field of the last line that was no continuation
    std::size_t p = 0;
    while (p < header.size()) {
        std::size_t end = header.find_first_of("\r\n", p);
        if (end == std::string_view::npos) {
            end = header.size();
        }
        std::string_view raw = header.substr(p, end - p);
        p = end;
        // Line breaks are consumed as one run, so CR LF counts as a single end and empty lines
        // vanish.
        while (p < header.size() && (header[p] == '\r' || header[p] == '\n')) {
            ++p;
        }
        if (raw.find_first_not_of(' ') == std::string_view::npos) {
            continue;
        }
        // A continuation line leaves inList alone and so shares the treatment of its field's first
        // line.
        if (raw[0] != ' ') {
            inList = isListField(raw);
        }
        if (inList) {
            lines.push_back(withSpaceAfterFieldName(std::string(raw)));
            continue;
        }
        std::string line = withSpaceAfterFieldName(common::cutToWidth(raw, kMaxHeaderLineLength));
        // The inserted space can push a line of exactly the maximum length one over it. Such a
        // line counts as cut too, and the second cutToWidth brings it back.
        if (raw.size() > kMaxHeaderLineLength || line.size() > kMaxHeaderLineLength) {
            ++counted.linesCut;
        }
        lines.push_back(common::cutToWidth(line, kMaxHeaderLineLength));
    }
    if (cuts != nullptr) {
        *cuts = counted;
    }
    return lines;
}

std::optional<std::size_t> findHeaderField(const std::vector<std::string>& lines,
                                           std::string_view name) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (namesField(lines[index], name)) {
            return index;
        }
    }
    return std::nullopt;
}

std::size_t headerValueOffset(const std::string& line, std::string_view name) {
    // Only the length of the name is used; the line is not checked against it. For "12To:  BOB"
    // that is 2 + 3, then two spaces, giving 7.
    std::size_t p = skipDigits(line) + name.size();
    while (p < line.size() && line[p] == ' ') {
        ++p;
    }
    // Capped at the line's size, because substr throws on an offset beyond it.
    return p < line.size() ? p : line.size();
}

// Continuation lines are not joined on, and a missing field looks the same as an empty one.
std::string headerFieldValue(const std::vector<std::string>& lines, std::string_view name) {
    auto index = findHeaderField(lines, name);
    if (!index) {
        return {};
    }
    const std::string& line = lines[*index];
    return line.substr(headerValueOffset(line, name));
}

}  // namespace zv::gateway::inbound
