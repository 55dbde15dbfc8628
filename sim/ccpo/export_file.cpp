// Writer of the message export file.
#include "sim/ccpo/export_file.h"

#include "sim/ccpo/text_rules.h"

namespace zv::sim {

namespace {

// Header values stay on their line.
std::string oneLine(const std::string& value) {
    // Each CR or LF becomes one space, so the length stays the same. A subject "a\r\nTo: b" comes
    // out as "a  To: b" on one line; left alone, its second half would read as a recipient line.
    std::string result = value;
    for (char& c : result) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return result;
}

}  // namespace

std::string formatExportFile(const ExportMessage& message) {
    std::string out = "Message:\r\n";
    out += "From: " + oneLine(message.sender) + "\r\n";
    if (!message.dateText.empty()) {
        out += "Date: " + oneLine(message.dateText) + "\r\n";
    }
    // One pass over the whole list per field groups the lines without sorting the list: Cc a, To
    // b, Cc c is written as b, a, c.
    for (RecipientField field : {RecipientField::To, RecipientField::Cc, RecipientField::Bcc}) {
        for (const ExportRecipient& recipient : message.recipients) {
            if (recipient.field != field ||
                (field == RecipientField::Bcc && !recipient.delivered)) {
                continue;
            }
            const char* name = field == RecipientField::To   ? "To:"
                               : field == RecipientField::Cc ? "Cc:"
                                                             : "Bcc:";
            // An undelivered Bcc was skipped above, so the star stands before To and Cc only; the
            // import parser has no "*Bcc:" prefix either.
            out += recipient.delivered ? "" : "*";
            out += std::string(name) + " " + oneLine(recipient.address) + "\r\n";
        }
    }
    out += "Subject: " + oneLine(message.subject) + "\r\n";
    if (message.receiptRequested) {
        out += "Receipt Requested\r\n";
    }
    out += "Contents:\r\n\r\nText item: Text_1\r\n\r\n";
    std::string text = withCrLf(message.text);
    // Without a closing line end the first "File item:" would run on from the last line of text.
    // Empty text gets none.
    if (!text.empty() && text.back() != '\n') {
        text += "\r\n";
    }
    out += text;
    for (const ExportFileItem& file : message.files) {
        // The name goes out as it is and relies on holding no space, because the first space
        // behind it starts the date.
        out += "File item: " + file.name;
        if (!file.dateText.empty()) {
            out += " " + oneLine(file.dateText);
        }
        out += "\r\n\r\n";
    }
    return out;
}

}  // namespace zv::sim
