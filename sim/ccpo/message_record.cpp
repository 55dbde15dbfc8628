// Reading and writing one stored message.
#include "sim/ccpo/message_record.h"

#include <cstdlib>

#include "sim/ccpo/mail_date.h"
#include "sim/ccpo/text_rules.h"

namespace zv::sim {

namespace {

// Converts a stored message to and from its text form and keeps the rules on who holds it. The
// form has a head of labelled lines, then the text and files as counted bytes, then a closing
// line. Writing goes through serializeMessage. Both parsers share readHead, which stops at the
// text's length line, so the head can be had without the rest. Writer and readers must change
// together, since each label, space and line end written here is expected there.
std::string fieldPrefix(const StoredRecipient& r) {
    const char* name = r.field == RecipientField::To   ? "To:"
                       : r.field == RecipientField::Cc ? "Cc:"
                                                       : "Bcc:";
    return (r.shownOnly ? "*" : "") + std::string(name);
}

// A value on a line of its own: line ends become spaces.
std::string oneLine(std::string_view value) {
    std::string result(value);
    // A line end left in a value would start a new head line: a subject "Hi\nQueue: X" would read
    // back as a queue entry. The length stays the same, so CR LF becomes two spaces.
    for (char& c : result) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return result;
}

// A cursor over text it doesn't own, which must outlive it and the lines it hands out. The
// position moves only when a read succeeds and never passes the end of the text.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    // The next line without its LF; false at the end.
    bool line(std::string_view& out) {
        if (atEnd()) {
            return false;
        }
        const std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) {
            return false;  // every line of a whole file ends with LF
        }
        out = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }
    bool bytes(std::size_t count, std::string& out) {
        // The bytes must be followed by a LF that isn't part of them: for "Hello\n" and a count of
        // 5, six bytes must remain and the one at offset 5 must be the LF. Line ends inside the
        // counted bytes are plain content.
        if (text_.size() - pos_ < count + 1 || text_[pos_ + count] != '\n') {
            return false;
        }
        out = std::string(text_.substr(pos_, count));
        pos_ += count + 1;
        return true;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::optional<std::size_t> lengthOf(std::string_view value) {
    // Longer numbers are refused before any arithmetic, so the largest accepted value is
    // 999999999999. Signs and spaces are refused below; leading zeros are accepted.
    if (value.empty() || value.size() > 12) {
        return std::nullopt;
    }
    std::size_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n;
}

}  // namespace

std::string serializeMessage(const StoredMessage& m) {
    std::string out = std::string(kMessageMagic) + "\n";
    out += "From: " + oneLine(m.sender) + "\n";
    out += "Date: " + formatStoreDate(m.date) + "\n";
    out += "Subject: " + oneLine(m.subject) + "\n";
    // The line is written even with an empty id, because its presence alone tells the reader that
    // a receipt was asked for.
    if (m.receiptRequested) {
        out += "Receipt: " + oneLine(m.receiptId) + "\n";
    }
    if (!m.importKey.empty()) {
        // The reader splits at the first space, so the key must not contain one. The date may, as
        // it takes the rest of the line.
        out += "Import: " + m.importKey + " " + formatStoreDate(m.importedAt) + "\n";
    }
    for (const StoredRecipient& r : m.recipients) {
        out += fieldPrefix(r) + " " + oneLine(r.address) + "\n";
        // The leading space marks a line that belongs to the recipient just written, so nothing
        // may come between the two. Route None writes no such line, which reads back as None.
        if (r.route == RouteKind::User) {
            out += " User: " + r.target + "\n";
        } else if (r.route == RouteKind::Gateway) {
            // The gateway's name ends at the first space when read back, whereas a user name takes
            // its whole line and may hold spaces, as in "Jones, Ann".
            out += " Gateway: " + r.target + " " + oneLine(r.gatewayAddress) + "\n";
        }
    }
    for (const std::string& user : m.mailboxes) {
        out += "Mailbox: " + user + "\n";
    }
    for (const std::string& gateway : m.queues) {
        out += "Queue: " + gateway + "\n";
    }
    // The length covers the text alone, not the LF added after it. Because it is counted, the text
    // keeps its own line ends and may contain lines that look like labels.
    out += "Text: " + std::to_string(m.text.size()) + "\n" + m.text + "\n";
    for (const StoredFile& f : m.files) {
        out += "File: " + std::to_string(f.content.size()) + "\n";
        out += "Name: " + oneLine(f.name) + "\n";
        out += "Date: " + (f.date ? formatStoreDate(*f.date) : std::string()) + "\n";
        out += f.content + "\n";
    }
    // Lets the reader tell a whole file from one cut off neatly after an item.
    out += "End\n";
    return out;
}

namespace {

// Reads the header lines up to the "Text:" line, which is left in *textLine.
// An empty problem means the head was whole.
std::string readHead(Reader& reader, StoredMessage& m, bool& haveDate, std::string_view& textLine) {
    std::string_view line;
    if (!reader.line(line) || line != kMessageMagic) {
        return "not a message of this post office";
    }
    while (true) {
        if (!reader.line(line)) {
            return "the message file is cut short";
        }
        // Must end the head here: what follows is free text, in which a line such as "To: " means
        // nothing.
        if (line.starts_with("Text: ")) {
            textLine = line;
            return {};
        }
        if (line.starts_with("From: ")) {
            m.sender = std::string(line.substr(6));
        } else if (line.starts_with("Date: ")) {
            const auto date = parseStoreDate(line.substr(6));
            if (!date) {
                return "bad date";
            }
            m.date = *date;
            haveDate = true;
        } else if (line.starts_with("Subject: ")) {
            m.subject = std::string(line.substr(9));
        } else if (line.starts_with("Receipt: ")) {
            m.receiptRequested = true;
            m.receiptId = std::string(line.substr(9));
        } else if (line.starts_with("Import: ")) {
            const std::string_view value = line.substr(8);
            const std::size_t space = value.find(' ');
            const auto when = space == std::string_view::npos
                                  ? std::nullopt
                                  : parseStoreDate(value.substr(space + 1));
            // A missing space and an unreadable date both reject the message, since a key without
            // its time couldn't be placed in the window.
            if (!when) {
                return "bad import line";
            }
            m.importKey = std::string(value.substr(0, space));
            m.importedAt = *when;
        } else if (line.starts_with("Mailbox: ")) {
            m.mailboxes.emplace_back(line.substr(9));
        } else if (line.starts_with("Queue: ")) {
            // A route line applies to the latest recipient. With none read yet, it falls through
            // to the last branch and is reported as not understood.
            m.queues.emplace_back(line.substr(7));
        } else if (line.starts_with(" User: ") && !m.recipients.empty()) {
            m.recipients.back().route = RouteKind::User;
            m.recipients.back().target = std::string(line.substr(7));
        } else if (line.starts_with(" Gateway: ") && !m.recipients.empty()) {
            const std::string_view value = line.substr(10);
            // "MHSGATE jsmith@SALES" gives the target "MHSGATE" and the address "jsmith@SALES";
            // further spaces stay in the address.
            const std::size_t space = value.find(' ');
            if (space == std::string_view::npos) {
                return "bad gateway route";
            }
            m.recipients.back().route = RouteKind::Gateway;
            m.recipients.back().target = std::string(value.substr(0, space));
            m.recipients.back().gatewayAddress = std::string(value.substr(space + 1));
        } else {
            StoredRecipient r;
            std::string_view rest = line;
            if (rest.starts_with("*")) {
                r.shownOnly = true;
                rest = rest.substr(1);
            }
            if (rest.starts_with("To: ")) {
                r.field = RecipientField::To;
                r.address = std::string(rest.substr(4));
            } else if (rest.starts_with("Cc: ")) {
                r.field = RecipientField::Cc;
                r.address = std::string(rest.substr(4));
            } else if (rest.starts_with("Bcc: ") && !r.shownOnly) {
                // The "*" mark is accepted on To: and Cc: only.
                r.field = RecipientField::Bcc;
                r.address = std::string(rest.substr(5));
            } else {
                return "line not understood: " + std::string(line);
            }
            m.recipients.push_back(std::move(r));
        }
    }
}

}  // namespace

std::optional<StoredMessage> parseMessageHead(std::string_view text, std::string* error) {
    Reader reader(text);
    StoredMessage m;
    bool haveDate = false;
    std::string_view textLine;
    std::string problem = readHead(reader, m, haveDate, textLine);
    // The date is the one head field that must be present; a missing sender or subject is simply
    // left empty.
    if (problem.empty() && !haveDate) {
        problem = "the message file is incomplete";
    }
    if (!problem.empty()) {
        if (error != nullptr) {
            *error = problem;
        }
        return std::nullopt;
    }
    return m;
}

std::optional<StoredMessage> parseMessage(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<StoredMessage> {
        if (error != nullptr) {
            *error = what;
        }
        return std::nullopt;
    };
    Reader reader(text);
    StoredMessage m;
    bool haveDate = false;
    std::string_view line;
    if (const std::string problem = readHead(reader, m, haveDate, line); !problem.empty()) {
        return fail(problem);
    }
    const auto textLength = lengthOf(line.substr(6));
    // Skips the six characters of "Text: " and takes exactly the counted bytes, leaving the reader
    // at the first file item or the closing line.
    if (!textLength || !reader.bytes(*textLength, m.text)) {
        return fail("bad text length");
    }
    while (reader.line(line)) {
        if (line == "End") {
            // Anything after the closing line makes the file invalid, as does a head without a
            // date.
            if (!haveDate || !reader.atEnd()) {
                return fail("the message file is incomplete");
            }
            return m;
        }
        if (!line.starts_with("File: ")) {
            return fail("line not understood: " + std::string(line));
        }
        const auto length = lengthOf(line.substr(6));
        StoredFile f;
        std::string_view nameLine;
        std::string_view dateLine;
        // The order of these tests is the order of the lines: each call to line() moves the reader
        // on, so the name has to be taken before the date and both before the content.
        if (!length || !reader.line(nameLine) || !nameLine.starts_with("Name: ") ||
            !reader.line(dateLine) || !dateLine.starts_with("Date:")) {
            return fail("bad file item");
        }
        f.name = std::string(nameLine.substr(6));
        const std::string_view dateValue = trimSpaces(dateLine.substr(5));
        if (!dateValue.empty()) {
            // Unlike the date in the head, an unreadable one here doesn't reject the message; the
            // file just has no date.
            f.date = parseStoreDate(dateValue);
        }
        if (!reader.bytes(*length, f.content)) {
            return fail("bad file length");
        }
        m.files.push_back(std::move(f));
    }
    return fail("the message file is cut short");
}

bool recentlyImported(const StoredMessage& message, const platform::DateTime& now) {
    // A message without a key was not imported, so no window applies to it.
    if (message.importKey.empty()) {
        return false;
    }
    const long long age = minutesSinceEpoch(now) - minutesSinceEpoch(message.importedAt);
    // The window reaches both ways, so a clock set back a little doesn't end it. For an import at
    // 14:30, 14:20 and 14:40 still count, while 14:41 gives an age of 11 and doesn't.
    return age >= -kReimportMinutes && age <= kReimportMinutes;
}

void addHolder(StoredMessage& message, RouteKind route, const std::string& target) {
    // Any route other than User selects the queues, so the caller must rule out None first, as
    // importMessages does.
    std::vector<std::string>& holders =
        route == RouteKind::User ? message.mailboxes : message.queues;
    if (!holdsName(holders, target)) {
        holders.push_back(target);
    }
}

}  // namespace zv::sim
