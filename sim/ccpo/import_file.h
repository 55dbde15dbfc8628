// The message import file that the gateway hands to IMPORT.EXE (INPUT.DAT):
// "Message:", header lines (From:, Date:, To:/*To:, Cc:/*Cc:, Bcc:, Subject:,
// RRQ), "Contents:", "Text item: NAME" and one empty line, the text, then
// "File item: PATH [DATE]" lines. The writer adds CR LF behind the text, so
// the text is everything up to the first file item less one line end. Lines
// prefixed with "*" name addresses shown to the recipients but not delivered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv::sim {

enum class RecipientField { To, Cc, Bcc };

struct ImportRecipient {
    RecipientField field = RecipientField::To;
    bool shownOnly = false;  // "*To:" / "*Cc:"
    std::string address;     // the value as written (leading spaces skipped)
    int line = 0;            // 1-based line number in the file
};

struct ImportFileItem {
    std::string path;      // as written: a DOS path, relative to the current directory or full
    std::string dateText;  // the rest of the line, may be empty
};

struct ImportMessage {
    std::string sender;
    std::string dateText;  // empty when the message had no Date: line
    std::vector<ImportRecipient> recipients;
    std::string subject;
    bool receiptRequested = false;
    std::string receiptId;  // the value of the RRQ line
    std::string text;       // bytes as written, without the line end the writer added
    std::vector<ImportFileItem> files;
};

struct ImportFileParse {
    bool ok = false;
    std::vector<ImportMessage> messages;
    std::string error;  // "line N: ..." when not ok
};

// A line "Message:" starts the next message where a line beginning "From:"
// follows it; inside a text item other lines are text.
ImportFileParse parseImportFile(std::string_view content);

}  // namespace zv::sim
