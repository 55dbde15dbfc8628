// The reading of EXPORT.DAT into an OutboundMessage: the header lines with
// their prefixes, the start of the text, and the "File item:" lines that
// name the detached files.
#pragma once

#include <optional>
#include <string>

#include "gateway/outbound/export_line_reader.h"
#include "gateway/outbound/outbound_message.h"

namespace zv::gateway::outbound {

// Fills the header fields, bodyStart and fileItemsStart from the start of
// the file. Addresses beyond a list's capacity are logged and left out.
void readExportHeader(ExportLineReader& reader, OutboundMessage& message);

// True for a line that begins with "File item:" (case ignored).
bool isFileItemLine(const std::string& line);

// Fills the attachment table from every "File item:" line between
// fileItemsStart and the end of the file. Items that cannot be used (no
// name, a name that is not a plain file name, beyond the table's capacity)
// are logged and left out; only the surplus beyond the table, whose names
// are plain, is listed in surplusFiles for removal.
void collectFileItems(ExportLineReader& reader, OutboundMessage& message);

// The file name and date text of one "File item:" line (none when the line
// names no file).
std::optional<OutboundAttachment> parseFileItem(const std::string& line);

}  // namespace zv::gateway::outbound
