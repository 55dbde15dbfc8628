// Table lines of the list editors. Display lines are fixed-layout texts; the
// 0xFF marks end the mapping fields so that a post office may hold blanks.
#include "config/table_lines.h"

#include <algorithm>

#include "common/fixed_text.h"
#include "common/line_reader.h"
#include "platform/dos_file.h"

namespace zv::config {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Returns a view into the caller's text, as the helpers below do, so the text must outlive the
// result.
std::string_view skipBlanks(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) {
        ++start;
    }
    return text.substr(start);
}

// Without the trailing characters up to code 32.
std::string_view cutControlTail(std::string_view text) {
    // The cast matters: where char is signed, 0xFF and other codes above 127 would compare as
    // negative and be cut as well.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view trimmed(std::string_view text) {
    text = skipBlanks(text);
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The next blank-separated word from `text`, which moves past it.
std::string_view nextWord(std::string_view& text) {
    text = skipBlanks(text);
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end])) {
        ++end;
    }
    std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// Splits at every mark and pads with empty fields, so callers may use indexes 0 to 2 unchecked:
// "A<FF>B" gives "A", "B" and "". A display line gives a fourth piece, after its last mark, which
// the callers ignore.
std::vector<std::string_view> markedFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        std::size_t mark = line.find(kFieldMark);
        fields.push_back(line.substr(0, mark));
        if (mark == std::string_view::npos) {
            break;
        }
        line.remove_prefix(mark + 1);
    }
    fields.resize(std::max<std::size_t>(fields.size(), 3));
    return fields;
}

}  // namespace

MappingFields parseMappingFileLine(std::string_view line) {
    std::string_view postOffice;
    std::string_view host;
    std::string_view workgroup;
    // One mark is enough to choose the marked form. "NEW YORK<FF>NYHOST" keeps its post office
    // whole, while "NEW YORK NYHOST" without marks is read as NEW, YORK and NYHOST.
    if (line.find(kFieldMark) != std::string_view::npos) {
        std::vector<std::string_view> fields = markedFields(line);
        postOffice = fields[0];
        host = skipBlanks(fields[1]);
        workgroup = skipBlanks(fields[2]);
    } else {
        std::string_view rest = line;
        postOffice = nextWord(rest);
        host = nextWord(rest);
        workgroup = skipBlanks(rest);
    }
    MappingFields fields{common::cutToWidth(postOffice, kPostOfficeWidth),
                         common::cutToWidth(host, kHostWidth),
                         common::cutToWidth(workgroup, kWorkgroupWidth)};
    // Comes after the cutting, so the workgroup taken over is the host as cut to 8 characters.
    if (fields.workgroup.empty()) {
        fields.workgroup = fields.host;
    }
    return fields;
}

// With fields that fit their widths the line has 75 characters, or 76 with the last blank. The
// marks are part of the row and are what the two functions below split on.
std::string mappingDisplayLine(const MappingFields& fields, bool trailingBlank) {
    std::string line = " " + common::padToWidth(fields.postOffice, kPostOfficeWidth) + kFieldMark +
                       " " + common::padToWidth(fields.host, kHostWidth) + kFieldMark + "  " +
                       common::padToWidth(fields.workgroup, kWorkgroupWidth) + kFieldMark;
    if (trailingBlank) {
        line += ' ';
    }
    return line;
}

MappingFields mappingFieldsOfDisplayLine(std::string_view line) {
    std::vector<std::string_view> fields = markedFields(line);
    return MappingFields{std::string(trimmed(fields[0])), std::string(trimmed(fields[1])),
                         std::string(trimmed(fields[2]))};
}

std::string mappingFileRow(std::string_view displayLine) {
    std::vector<std::string_view> fields = markedFields(displayLine);
    std::string row;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            row += kFieldMark;
        }
        // Removes the column padding but keeps blanks inside a field, so a post office of two
        // words comes back whole from the file.
        row += cutControlTail(skipBlanks(fields[i]));
    }
    return row;
}

// Leading blanks are not skipped: a line that begins with one has an empty host, and the rest
// becomes the level.
PartnerFields parsePartnerFileLine(std::string_view line) {
    std::size_t blank = 0;
    while (blank < line.size() && !isBlank(line[blank])) {
        ++blank;
    }
    return PartnerFields{std::string(line.substr(0, blank)),
                         std::string(skipBlanks(line.substr(blank)))};
}

std::string partnerDisplayLine(const PartnerFields& fields) {
    return "     " + common::padToWidth(fields.host, 21) + "      " +
           common::padToWidth(fields.level, 8) + "        ";
}

PartnerFields partnerFieldsOfDisplayLine(std::string_view line) {
    // Two separate statements, because each nextWord call moves `line` on and the host must be
    // taken first.
    std::string host(nextWord(line));
    std::string level(nextWord(line));
    return PartnerFields{host, level};
}

std::string firstWord(std::string_view text) {
    return std::string(nextWord(text));
}

TableLines readTableLines(const std::string& path) {
    TableLines table;
    int error = platform::kDosOk;
    platform::DosFile file =
        platform::openFile(path, platform::Access::Read, platform::Sharing::DenyNone, &error);
    if (!file.isOpen()) {
        // A missing file or directory is an empty table that may be saved; any other open error
        // marks it as not whole.
        table.whole = error == platform::kDosFileNotFound || error == platform::kDosPathNotFound;
        return table;
    }
    common::LineReader reader(file);
    std::string line;
    while (reader.readLine(line)) {
        if (!line.empty()) {
            table.lines.push_back(line);
        }
    }
    table.whole = !reader.failed();
    (void)file.close();  // only read: nothing to lose
    return table;
}

TableWriteResult writeTableFile(const std::string& path, const std::string& text) {
    // ZVCCMAIL.MAP is written as ZVCCMAIL.$MA first, and so on.
    std::size_t dot = path.rfind('.');
    std::string temporary = path.substr(0, dot) + ".$" + path.substr(dot + 1, 2);
    platform::DosFile file = platform::createFile(temporary);
    if (!file.isOpen()) {
        return TableWriteResult::TempFileError;
    }
    bool written = file.write(text) && file.flush();
    // close() stands first so that it runs even when writing failed; its own failure also counts,
    // and the old file is then not replaced.
    written = file.close() && written;
    if (!written) {
        (void)platform::removeFile(temporary);  // after a failure: best effort
        return TableWriteResult::TempFileError;
    }
    if (!platform::replaceFile(temporary, path)) {
        (void)platform::removeFile(temporary);  // after a failure: best effort
        return TableWriteResult::ReplaceError;
    }
    return TableWriteResult::Written;
}

TableWriteResult removeTableFile(const std::string& path) {
    const platform::DosResult removed = platform::removeFile(path);
    // A file that was not there already has the wanted state and counts as success.
    const bool gone = removed || removed.error() == platform::kDosFileNotFound ||
                      removed.error() == platform::kDosPathNotFound;
    return gone ? TableWriteResult::Written : TableWriteResult::ReplaceError;
}

}  // namespace zv::config
