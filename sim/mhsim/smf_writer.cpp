// Building the bytes of a queued SMF message; see smf_writer.h.
#include "sim/mhsim/smf_writer.h"

namespace zv::sim {

// Builds the message as one string and holds the checks that keep its line structure intact.
// composeSmfMessage puts the version line, the header lines, an empty line and the text together
// from the small line builders, and checks nothing itself. Callers therefore run the three problem
// functions on user texts first and pass the body through withCrLfLineEnds. Any version other than
// 71 gets the 0x03 line.
std::string smfVersionLine(int version) {
    return version == 71 ? std::string("SMF-71\n") : std::string("\x03\n");
}

std::string smfHeaderLine(const std::string& name, const std::string& value) {
    return name + " " + value + "\n";
}

// "To:" with A and B gives "To: A," and then " B". The leading space marks the second line as a
// continuation; without it a reader would take the line for a new field.
std::string smfListLines(const std::string& name, const std::vector<std::string>& items) {
    std::string lines;
    for (std::size_t i = 0; i < items.size(); ++i) {
        lines += i == 0 ? name + " " : std::string(" ");
        lines += items[i];
        if (i + 1 < items.size()) {
            lines += ",";
        }
        lines += "\n";
    }
    return lines;
}

// Quotes inside the name are not escaped, so the name must have passed attachmentNameProblem
// first.
std::string attachmentNameItem(const std::string& displayName) {
    if (displayName.find(' ') == std::string::npos) {
        return displayName;
    }
    return "\"" + displayName + "\"";
}

std::string withCrLfLineEnds(const std::string& text) {
    std::string result;
    // Leaves room for one added CR per 32 bytes; a text with shorter lines just makes the string
    // grow.
    result.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looks at the source text, not at the result, so "a\nb\r\n" becomes "a\r\nb\r\n" and an
        // existing pair gets no second CR. A CR without LF is copied unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            result += '\r';
        }
        result += text[i];
    }
    return result;
}

std::string composeSmfMessage(const SmfDraft& draft) {
    std::string file = smfVersionLine(draft.version);
    file += smfHeaderLine("From:", draft.from);
    file += smfListLines("To:", draft.to);
    file += smfListLines("Copies-to:", draft.copiesTo);
    file += smfHeaderLine("Subject:", draft.subject);
    file += smfHeaderLine("Date:", draft.date);
    if (!draft.messageId.empty()) {
        file += smfHeaderLine("Message-ID:", draft.messageId);
    }
    if (!draft.mcbOptions.empty()) {
        file += smfHeaderLine("MCB-options:", draft.mcbOptions);
    }
    file += smfListLines("Send-to:", draft.sendTo);
    if (!draft.attachments.empty()) {
        // The three lists are matched by position: entry n of each describes the same attachment,
        // so they must be filled together and in the same order.
        std::vector<std::string> parcels;
        std::vector<std::string> names;
        std::vector<std::string> dates;
        for (const SmfAttachment& attachment : draft.attachments) {
            parcels.push_back(attachment.parcelName);
            names.push_back(attachmentNameItem(attachment.displayName));
            dates.push_back(attachment.date);
        }
        file += smfListLines("Attachment:", parcels);
        file += smfListLines("Attachment-name:", names);
        file += smfListLines("Attachment-date:", dates);
    }
    // Ends the header. It is written even when the text is empty, and parseSmfFile takes the bytes
    // after it as the text.
    file += "\n";
    file += draft.text;
    return file;
}

std::optional<std::string> headerTextProblem(const std::string& text) {
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and
    // count as control characters, refusing accented letters. Tabs are refused as well.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            return std::string("holds a control character (line breaks are not allowed)");
        }
    }
    return std::nullopt;
}

std::optional<std::string> attachmentNameProblem(const std::string& displayName) {
    if (displayName.empty()) {
        return std::string("is empty");
    }
    // Quoting would not help with a comma, since splitAttachmentNames splits at commas inside
    // quotes too.
    if (displayName.find_first_of(",\"") != std::string::npos) {
        return std::string("holds a comma or a double quote, which Attachment-name: cannot carry");
    }
    if (displayName[0] == ' ' || displayName.back() == ' ') {
        return std::string("begins or ends with a space");
    }
    return headerTextProblem(displayName);
}

std::optional<std::string> addressProblem(const std::string& address) {
    if (address.find_first_not_of(' ') == std::string::npos) {
        return std::string("is empty");
    }
    if (std::optional<std::string> why = headerTextProblem(address)) {
        return why;
    }
    // Depth counters for parentheses and braces. While one kind is open the other is ignored, and
    // an unmatched closing character does not take a counter below zero. "Ann (Sales, East)"
    // passes because its comma is at comment depth 1, while "Ann, Bob" is refused.
    int comment = 0;
    int group = 0;
    for (char c : address) {
        if (group == 0 && c == '(') {
            ++comment;
        } else if (group == 0 && c == ')' && comment > 0) {
            --comment;
        } else if (comment == 0 && c == '{') {
            ++group;
        } else if (comment == 0 && c == '}' && group > 0) {
            --group;
        } else if (c == ',' && comment == 0 && group == 0) {
            return std::string(
                "holds a comma outside (...) and {...}; it would be read as two addresses");
        }
    }
    return std::nullopt;
}

}  // namespace zv::sim
