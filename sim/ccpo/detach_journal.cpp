// The record of an export's detached files and the tidying after an export
// that stopped while it handed them over.
#include "sim/ccpo/detach_journal.h"

#include "common/whole_file.h"
#include "platform/dos_file.h"
#include "sim/ccpo/file_access.h"
#include "sim/ccpo/sha256.h"
#include "sim/ccpo/text_rules.h"

namespace zv::sim {

namespace {

// Writes, parses and settles the record that lets a later run clean up after a stopped export. The
// record goes out as lines of text between a magic line and "End", and parsing accepts nothing
// that lacks either. settleStoppedExport reads it back, removes the listed files that are
// unchanged and not claimed by the response file, then drops the record.
constexpr std::string_view kMagic = "ccpo detached 1";
constexpr const char* kRecordFile = "EXPORT.JNL";

// The last component of a path, host or DOS.
std::string lastComponent(const std::string& path) {
    // Cuts after the last backslash, slash or colon, so "C:REPORT.DOC" gives "REPORT.DOC"; a path
    // with none of them comes back whole.
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

std::string serializeDetachRecord(const DetachRecord& record) {
    std::string out = std::string(kMagic) + "\n";
    out += "Response: " + record.responsePath + "\n";
    for (const DetachedRecordFile& file : record.files) {
        out += "File: " + file.digest + " " + file.path + "\n";
    }
    // The closing line proves the record is complete; a text without it is rejected on parsing.
    out += "End\n";
    return out;
}

std::optional<DetachRecord> parseDetachRecord(std::string_view text) {
    const std::vector<TextLine> lines = splitLines(text);
    auto lineText = [&](std::size_t i) {
        return text.substr(lines[i].begin, lines[i].end - lines[i].begin);
    };
    if (lines.empty() || lineText(0) != kMagic) {
        return std::nullopt;
    }
    DetachRecord record;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lineText(i);
        if (line == "End") {
            return record;
        }
        if (line.starts_with("Response: ")) {
            record.responsePath = std::string(line.substr(10));
        } else if (line.starts_with("File: ") && line.find(' ', 6) != std::string_view::npos) {
            // The digest ends at the first space after the label and the rest is the path, so
            // paths may hold spaces: "File: ab12 /x/A B.DOC" has its space at 10 and gives "ab12"
            // and "/x/A B.DOC".
            const std::size_t space = line.find(' ', 6);
            record.files.push_back(
                {std::string(line.substr(6, space - 6)), std::string(line.substr(space + 1))});
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;  // cut short
}

platform::DosResult writeDetachRecord(const std::string& postOffice, const DetachRecord& record) {
    return replaceWholeFile(postOffice + kRecordFile, serializeDetachRecord(record));
}

void removeDetachRecord(const std::string& postOffice) {
    const std::string path = postOffice + kRecordFile;
    if (platform::fileExists(path)) {
        (void)platform::removeFile(path);  // a record of nothing waiting
    }
}

int settleStoppedExport(const std::string& postOffice) {
    const auto text = common::readWholeFile(postOffice + kRecordFile);
    if (!text) {
        return 0;
    }
    int removed = 0;
    if (const auto record = parseDetachRecord(*text)) {
        // A response file still there is delivered by its reader, files and all.
        const std::string response = common::readWholeFile(record->responsePath).value_or("");
        for (const DetachedRecordFile& file : record->files) {
            // The trailing space ends the name, so REPORT.DO does not match an item for
            // REPORT.DOC.
            const std::string item = "File item: " + lastComponent(file.path) + " ";
            if (response.find(item) != std::string::npos) {
                continue;
            }
            const auto bytes = common::readWholeFile(file.path);
            // The digest test spares a file whose bytes changed since the record was written, and
            // only a successful removal is counted.
            if (bytes && sha256Hex(*bytes) == file.digest && platform::removeFile(file.path)) {
                ++removed;
            }
        }
    }
    // Dropped even when the record did not parse or a file stayed, so the same record is not
    // worked through again.
    removeDetachRecord(postOffice);
    return removed;
}

}  // namespace zv::sim
