// The three tables the list editors edit, as lines: ZVCCMAIL.MAP (post office
// mappings), ZVCCMAIL.DA (directory partners) and ZVCCMAIL.WG (subscribed
// workgroups). Rows are held as display lines, the fields parsed back out of
// them when needed; files are read with the tables' line reader and written
// whole, CR LF after every row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/site_names.h"

namespace zv::config {

constexpr std::size_t kMaxListRows = 1000;
constexpr char kFieldMark = '\xFF';
constexpr std::size_t kPostOfficeWidth = 25;
constexpr std::size_t kHostWidth = 8;
constexpr std::size_t kWorkgroupWidth = 35;

using common::kMappingFile;
using common::kPartnerFile;
using common::kWorkgroupFile;

struct MappingFields {
    std::string postOffice;
    std::string host;
    std::string workgroup;
};

// A line of ZVCCMAIL.MAP: fields at the 0xFF marks (host and workgroup with
// their leading blanks skipped), or without marks the first word, the second
// word and the rest; cut to 25, 8 and 35; an empty workgroup is the host.
MappingFields parseMappingFileLine(std::string_view line);
// " %-25s<FF> %-8s<FF>  %-35s<FF> " (the form's rows leave out the last blank).
std::string mappingDisplayLine(const MappingFields& fields, bool trailingBlank = true);
// The fields of a display line, each without its leading and trailing blanks.
MappingFields mappingFieldsOfDisplayLine(std::string_view line);
// "PO<FF>HOST<FF>WORKGROUP" (no line end) from a display line.
std::string mappingFileRow(std::string_view displayLine);

struct PartnerFields {
    std::string host;
    std::string level;
};

// A line of ZVCCMAIL.DA: the host up to the first blank, the level the rest
// after the blanks that follow it.
PartnerFields parsePartnerFileLine(std::string_view line);
// "     %-21s      %-8s        "
std::string partnerDisplayLine(const PartnerFields& fields);
// The first two blank-separated words of a display line.
PartnerFields partnerFieldsOfDisplayLine(std::string_view line);

// The first blank-separated word of a text.
std::string firstWord(std::string_view text);

struct TableLines {
    std::vector<std::string> lines;
    // False when the file is there but could not be opened or read to its
    // end: the editor must then not write its rows back over it.
    bool whole = true;
};

// The non-empty lines of a table file; no file, no lines. All of them are
// held, even beyond kMaxListRows (which only limits what Ins adds), so that
// writing the list back never drops rows of a longer file.
TableLines readTableLines(const std::string& path);
enum class [[nodiscard]] TableWriteResult{
    Written,        // the file holds the text (or, removed, is gone)
    TempFileError,  // the work file beside it could not be created or written
    ReplaceError,   // the work file could not be renamed over it, or it could not be removed
};
// Replaces the file with the text: written beside it under a work name
// (ZVCCMAIL.MAP as ZVCCMAIL.$MA), then renamed over it. After a failure the
// old file is left as it was.
TableWriteResult writeTableFile(const std::string& path, const std::string& text);
// Removes the file (Written when it was not there either).
TableWriteResult removeTableFile(const std::string& path);

}  // namespace zv::config
