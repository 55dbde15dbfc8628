// Parser of the message import file.
#include "sim/ccpo/import_file.h"

#include "platform/ascii_case.h"
#include "sim/ccpo/text_rules.h"

namespace zv::sim {

namespace {

// One known header line start. `field` and `shownOnly` count only for the Recipient kind; the
// other rows fill them with To and false.
struct HeaderPrefix {
    std::string_view prefix;
    enum Kind { From, Date, Recipient, Subject, Receipt } kind;
    RecipientField field;
    bool shownOnly;
};

// The first row that matches wins. No prefix here is the beginning of another, so the order is
// free; a new one that begins with an existing prefix must stand before it. "RRQ" has no colon, so
// the colon is left to the Receipt case.
constexpr HeaderPrefix kHeaderPrefixes[] = {
    {"From:", HeaderPrefix::From, RecipientField::To, false},
    {"Date:", HeaderPrefix::Date, RecipientField::To, false},
    {"*To:", HeaderPrefix::Recipient, RecipientField::To, true},
    {"To:", HeaderPrefix::Recipient, RecipientField::To, false},
    {"*Cc:", HeaderPrefix::Recipient, RecipientField::Cc, true},
    {"Cc:", HeaderPrefix::Recipient, RecipientField::Cc, false},
    {"Bcc:", HeaderPrefix::Recipient, RecipientField::Bcc, false},
    {"Subject:", HeaderPrefix::Subject, RecipientField::To, false},
    {"RRQ", HeaderPrefix::Receipt, RecipientField::To, false},
    {"Receipt Requested", HeaderPrefix::Receipt, RecipientField::To, false},
};

// Reads the lines in one pass with index_ as the cursor that the methods share. parseHeader() and
// parseItems() each stop on the line they do not take, and the next step goes on from there. They
// report failure as false with the reason in error_, and index_ still on the offending line, from
// which run() makes the "line N" text. The content is only viewed, so it must outlive the parser.
class Parser {
  public:
    explicit Parser(std::string_view content) : content_(content), lines_(splitLines(content)) {}

    ImportFileParse run() {
        ImportFileParse result;
        skipBlankLines();
        if (index_ == lines_.size()) {
            return fail("the import file holds no message");
        }
        // All or nothing: an error in a later message also drops those already parsed, because the
        // result of fail() carries no messages.
        while (index_ < lines_.size()) {
            if (!isMessageLine(index_)) {
                return fail("expected \"Message:\", found \"" + std::string(text(index_)) + "\"");
            }
            ++index_;
            ImportMessage message;
            // parseItems() runs only after a good header, so error_ holds the reason of the first
            // failure.
            if (!parseHeader(message) || !parseItems(message)) {
                return fail(error_);
            }
            if (message.sender.empty()) {
                return failAt(messageLine_, "the message has no From: line");
            }
            bool delivered = false;
            // One recipient without a star is enough. A message with only "*To:" and "*Cc:" lines
            // has nobody to deliver to and is refused.
            for (const ImportRecipient& recipient : message.recipients) {
                delivered = delivered || !recipient.shownOnly;
            }
            if (!delivered) {
                return failAt(messageLine_, "the message has no To:, Cc: or Bcc: recipient");
            }
            messages_.push_back(std::move(message));
            skipBlankLines();
        }
        result.ok = true;
        result.messages = std::move(messages_);
        return result;
    }

  private:
    std::string_view content_;
    std::vector<TextLine> lines_;
    std::size_t index_ = 0;
    std::size_t messageLine_ = 0;
    std::vector<ImportMessage> messages_;
    std::string error_;

    std::string_view text(std::size_t i) const {
        return content_.substr(lines_[i].begin, lines_[i].end - lines_[i].begin);
    }
    bool isBlank(std::size_t i) const { return trimSpaces(text(i)).empty(); }
    bool isMessageLine(std::size_t i) const {
        return platform::equalsIgnoreCaseAscii(trimSpaces(text(i)), "Message:");
    }
    // Used inside a text, where a line "Message:" alone may be part of the letter. Only a "From:"
    // at the start of the very next line makes it a new message; a blank line between them keeps
    // both as text.
    bool startsNextMessage(std::size_t i) const {
        return isMessageLine(i) && i + 1 < lines_.size() &&
               platform::startsWithIgnoreCaseAscii(text(i + 1), "From:");
    }
    void skipBlankLines() {
        while (index_ < lines_.size() && isBlank(index_)) {
            ++index_;
        }
    }
    ImportFileParse fail(const std::string& what) {
        ImportFileParse result;
        // The cursor may stand behind the last line when the file ends too early; the last line is
        // named then.
        const std::size_t line = index_ < lines_.size() ? index_ + 1 : lines_.size();
        result.error = "line " + std::to_string(line) + ": " + what;
        return result;
    }
    ImportFileParse failAt(std::size_t line, const std::string& what) {
        ImportFileParse result;
        result.error = "line " + std::to_string(line) + ": " + what;
        return result;
    }
    // Returns false so that a caller can record the reason and leave in one statement.
    bool setError(const std::string& what) {
        error_ = what;
        return false;
    }

    // Header lines up to "Contents:", "Text item:" or "File item:".
    bool parseHeader(ImportMessage& message) {
        messageLine_ = index_;
        for (; index_ < lines_.size(); ++index_) {
            const std::string_view line = text(index_);
            // Blank lines between header lines carry no meaning and do not end the header.
            if (trimSpaces(line).empty()) {
                continue;
            }
            // The line is left for parseItems(), which looks at it again. Any of the three may
            // come first, so "Contents:" and the text item can both be missing.
            if (platform::startsWithIgnoreCaseAscii(line, "Contents:") ||
                platform::startsWithIgnoreCaseAscii(line, "Text item:") ||
                platform::startsWithIgnoreCaseAscii(line, "File item:")) {
                return true;
            }
            // parseItems() stops on this same line without taking it, and run() then starts the
            // next message there.
            if (isMessageLine(index_)) {
                return true;  // a message without contents
            }
            const HeaderPrefix* match = nullptr;
            for (const HeaderPrefix& candidate : kHeaderPrefixes) {
                if (platform::startsWithIgnoreCaseAscii(line, candidate.prefix)) {
                    match = &candidate;
                    break;
                }
            }
            // An unknown line fails the whole file. A header value continued on a second line
            // therefore is an error too, unless that line happens to begin with a known prefix.
            if (match == nullptr) {
                return setError("unknown header line \"" + std::string(line) + "\"");
            }
            std::string_view value = skipLeadingSpaces(line.substr(match->prefix.size()));
            switch (match->kind) {
                case HeaderPrefix::From:
                    message.sender = std::string(trimSpaces(value));
                    break;
                case HeaderPrefix::Date:
                    message.dateText = std::string(trimSpaces(value));
                    break;
                case HeaderPrefix::Subject:
                    // Unlike sender and date, the subject keeps its trailing spaces. A repeated
                    // Subject:, From: or Date: line replaces the earlier value, while recipient
                    // lines add up.
                    message.subject = std::string(value);
                    break;
                case HeaderPrefix::Receipt:
                    message.receiptRequested = true;
                    // "RRQ: 123" leaves ": 123" behind the prefix; without the colon and the space
                    // the id is "123". "Receipt Requested" alone leaves it empty.
                    if (!value.empty() && value[0] == ':') {
                        value = value.substr(1);
                    }
                    message.receiptId = std::string(trimSpaces(value));
                    break;
                case HeaderPrefix::Recipient:
                    // A recipient line without a value is passed over, so an empty "To:" does not
                    // count as a recipient in run().
                    if (!trimSpaces(value).empty()) {
                        message.recipients.push_back({match->field, match->shownOnly,
                                                      std::string(value),
                                                      static_cast<int>(index_ + 1)});
                    }
                    break;
            }
        }
        return true;
    }

    // "Contents:", the text item, the file items.
    bool parseItems(ImportMessage& message) {
        if (index_ < lines_.size() &&
            platform::startsWithIgnoreCaseAscii(text(index_), "Contents:")) {
            // 9 is the length of "Contents:".
            if (!trimSpaces(text(index_).substr(9)).empty()) {
                return setError("unexpected text behind \"Contents:\"");
            }
            ++index_;
            skipBlankLines();
        }
        if (index_ < lines_.size() &&
            platform::startsWithIgnoreCaseAscii(text(index_), "Text item:")) {
            ++index_;
            // Only one line is skipped, and only if it is wholly empty. A second empty line, or
            // one made of spaces, already belongs to the text.
            if (index_ < lines_.size() && text(index_).empty()) {
                ++index_;  // the empty line behind the item line
            }
            parseText(message);
        }
        for (; index_ < lines_.size(); ++index_) {
            const std::string_view line = text(index_);
            if (trimSpaces(line).empty()) {
                continue;
            }
            // Behind the text no free lines can follow, so "Message:" ends the message here
            // without a look at the line after it.
            if (isMessageLine(index_)) {
                return true;
            }
            if (!platform::startsWithIgnoreCaseAscii(line, "File item:")) {
                return setError("expected \"File item:\", found \"" + std::string(line) + "\"");
            }
            const std::string_view value = trimSpaces(line.substr(10));
            // The path ends at the first space or tab and the rest is the date: "C:\A.TXT 12/22/26
            // 2:34PM" gives "C:\A.TXT" and "12/22/26 2:34PM". A path with a space in it would be
            // cut there.
            std::size_t space = 0;
            while (space < value.size() && value[space] != ' ' && value[space] != '\t') {
                ++space;
            }
            if (space == 0) {
                return setError("\"File item:\" without a file name");
            }
            message.files.push_back(ImportFileItem{std::string(value.substr(0, space)),
                                                   std::string(trimSpaces(value.substr(space)))});
        }
        return true;
    }

    // Finds the text by its offsets and copies it in one piece, so the line ends inside it stay as
    // they are in the file. It stops on the first "File item:" line or the start of a next
    // message, else at the end of the content.
    void parseText(ImportMessage& message) {
        const std::size_t begin = index_ < lines_.size() ? lines_[index_].begin : content_.size();
        while (index_ < lines_.size() &&
               !platform::startsWithIgnoreCaseAscii(text(index_), "File item:") &&
               !startsNextMessage(index_)) {
            ++index_;
        }
        // At most one line end is taken off, as CR LF, LF or CR: "a\r\n\r\n" becomes "a\r\n", so
        // an empty last line of the letter survives. The tests against begin keep empty text from
        // reaching back into the item line.
        std::size_t end = index_ < lines_.size() ? lines_[index_].begin : content_.size();
        // The writer ends the text with CR LF of its own.
        if (end > begin && content_[end - 1] == '\n') {
            --end;
            if (end > begin && content_[end - 1] == '\r') {
                --end;
            }
        } else if (end > begin && content_[end - 1] == '\r') {
            --end;
        }
        message.text = std::string(content_.substr(begin, end - begin));
    }
};

}  // namespace

// The result holds its own strings, so the content is needed only during the call.
ImportFileParse parseImportFile(std::string_view content) {
    return Parser(content).run();
}

}  // namespace zv::sim
