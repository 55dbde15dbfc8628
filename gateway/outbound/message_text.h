// The message text of EXPORT.DAT as it goes into the SMF file: from bodyStart
// to the first "File item:" line or the end of the file, the indentation
// common to its lines removed, every line ended by CR LF.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/checked_writer.h"
#include "gateway/outbound/export_line_reader.h"

namespace zv::gateway::outbound {

constexpr std::size_t kMaxTextIndent = 20;

// The fewest leading spaces of a text line that holds more than spaces, at
// most 20. Empty lines and "Text item:" lines do not count.
std::size_t findTextIndent(ExportLineReader& reader, std::int64_t bodyStart);

// Writes every text line without its first `indent` bytes (all of a shorter
// line), "Text item:" lines included, each followed by CR LF.
void copyMessageText(ExportLineReader& reader, std::int64_t bodyStart, std::size_t indent,
                     common::CheckedWriter& out);

}  // namespace zv::gateway::outbound
