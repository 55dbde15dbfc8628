// Writer of the directory export and parser of the directory import.
#include "sim/ccpo/directory_file.h"

#include <optional>

#include "platform/ascii_case.h"
#include "sim/ccpo/text_rules.h"

namespace zv::sim {

// Turns directory entries into labelled lines and reads such lines back as changes. The parser
// keeps one pending entry that a Name: line opens and the following lines fill; finishEntry judges
// it when the next Name: or the end of the text arrives, and files it as a change or a problem. A
// faulty entry therefore costs only itself, and parsing goes on with the next one.
std::string formatDirectoryExport(const std::vector<DirectoryListing>& entries) {
    std::string out;
    for (const DirectoryListing& entry : entries) {
        out += "Name: " + entry.name + "\r\n";
        out += std::string("Locn: ") + entry.location + "\r\n";
        out += "Addr: " + entry.address + "\r\n";
        out += entry.comments.empty() ? "Cmts:\r\n" : "Cmts: " + entry.comments + "\r\n";
        out += "\r\n";
    }
    return out;
}

namespace {

// An entry still being collected. The optional location tells a missing Locn: line from one with
// an empty value, which get different problem texts.
struct PendingEntry {
    DirectoryChange change;
    std::optional<std::string> location;
    bool hasAddress = false;
    bool bad = false;
};

// Leaves pending empty on every path, so an entry is judged once; with nothing pending, as before
// the first Name:, it does nothing.
void finishEntry(std::optional<PendingEntry>& pending, DirectoryImportParse& result) {
    if (!pending) {
        return;
    }
    PendingEntry& entry = *pending;
    const std::string where = "line " + std::to_string(entry.change.line) + ": ";
    if (entry.bad) {
        // already reported
    } else if (entry.change.name.empty()) {
        result.problems.push_back(where + "entry without a name");
    } else if (!entry.location) {
        result.problems.push_back(where + "entry \"" + entry.change.name + "\" has no Locn: line");
    } else {
        // Upper case first, so "l" and "dl" work too. L and R must match exactly, while a leading
        // D is enough for a removal: "DL" removes, "LR" is an unknown code.
        const std::string code = platform::upperAscii(*entry.location);
        if (code == "L" || code == "R") {
            entry.change.removal = false;
        } else if (!code.empty() && code[0] == 'D') {
            entry.change.removal = true;
        } else {
            result.problems.push_back(where + "entry \"" + entry.change.name +
                                      "\" has the unknown location code \"" + *entry.location +
                                      "\"");
            pending.reset();
            return;
        }
        // Only an addition needs an address; a removal can go by name alone.
        if (!entry.change.removal && entry.change.address.empty()) {
            result.problems.push_back(where + "entry \"" + entry.change.name + "\" has no address");
        } else {
            result.changes.push_back(entry.change);
        }
    }
    pending.reset();
}

}  // namespace

DirectoryImportParse parseDirectoryImport(std::string_view content) {
    DirectoryImportParse result;
    std::optional<PendingEntry> pending;
    const std::vector<TextLine> lines = splitLines(content);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = content.substr(lines[i].begin, lines[i].end - lines[i].begin);
        const int number = static_cast<int>(i + 1);
        // Blank lines are skipped without closing the entry, but they count in the line numbers
        // reported.
        if (trimSpaces(line).empty()) {
            continue;
        }
        // Every label is five characters long with its colon, so "Name: ANNA" leaves " ANNA",
        // trimmed to "ANNA". The length test keeps substr from throwing on a shorter line.
        const std::string_view value = trimSpaces(line.size() >= 5 ? line.substr(5) : "");
        if (platform::startsWithIgnoreCaseAscii(line, "Name:")) {
            finishEntry(pending, result);
            pending = PendingEntry{};
            pending->change.name = std::string(value);
            pending->change.line = number;
            continue;
        }
        const bool known = platform::startsWithIgnoreCaseAscii(line, "Locn:") ||
                           platform::startsWithIgnoreCaseAscii(line, "Addr:") ||
                           platform::startsWithIgnoreCaseAscii(line, "Cmts:");
        if (!pending) {
            result.problems.push_back("line " + std::to_string(number) + ": \"" +
                                      std::string(line) +
                                      "\" outside an entry (no Name: before it)");
            continue;
        }
        if (!known) {
            // Only the first unknown line of an entry is reported; the bad mark then makes
            // finishEntry drop the entry without a second message.
            if (!pending->bad) {
                result.problems.push_back("line " + std::to_string(number) + ": unknown line \"" +
                                          std::string(line) + "\"; entry \"" +
                                          pending->change.name + "\" skipped");
            }
            pending->bad = true;
        } else if (platform::startsWithIgnoreCaseAscii(line, "Locn:")) {
            // A repeated Locn: or Addr: overwrites the earlier value. A Cmts: line is accepted but
            // its text is not kept.
            pending->location = std::string(value);
        } else if (platform::startsWithIgnoreCaseAscii(line, "Addr:")) {
            pending->change.address = std::string(value);
        }
    }
    // No Name: line follows the last entry, so without this call it would be lost.
    finishEntry(pending, result);
    return result;
}

}  // namespace zv::sim
