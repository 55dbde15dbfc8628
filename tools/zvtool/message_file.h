// The two kinds of message file an administrator looks at, read with the
// gateway's own readers: a queued SMF message (OUT\, IN\, parked .DIR) and
// a cc:Mail export file (EXPORT.DAT). Files are opened deny-none and never
// written; a file held by a writer is reported busy and not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gateway/inbound/inbound_message.h"
#include "gateway/outbound/outbound_message.h"

namespace zv::tools {

enum class FileState { Read, Missing, Busy, Damaged };

struct SmfFile {
    FileState state = FileState::Missing;
    std::string damage;  // why the file is not a message, when Damaged
    std::int64_t size = 0;
    std::string version;                       // "SMF-70", "SMF-71" or "" without a version line
    gateway::inbound::InboundMessage message;  // header as the gateway reads it
    std::string dateText;                      // the Date: value as written
    std::string body;                          // only when asked for
};

// Reads the SMF message at the DOS path; the body too when `withBody`.
SmfFile readSmfFile(const std::string& path, bool withBody);

struct ExportFile {
    FileState state = FileState::Missing;
    std::string damage;
    std::int64_t size = 0;
    gateway::outbound::OutboundMessage message;  // header and file items
    std::vector<std::string> textLines;          // the message text
};

ExportFile readExportFile(const std::string& path);

// True when the bytes open like an export file: a "Message:" line first, or
// a "Contents:", "Text item:" or "File item:" line before the first blank one.
bool looksLikeExportFile(const std::string& start);

// Offset of the first byte that no text file holds (a control byte other
// than TAB, CR, LF and ^Z, or the SMF-70 version byte 0x03 at offset 0), or
// -1 when there is none in the bytes.
std::int64_t firstBinaryByte(const std::string& bytes);

// The recipients a person wants to see first: the Send-to: list, else To:.
const std::vector<std::string>& deliveryList(const gateway::inbound::InboundMessage& message);

}  // namespace zv::tools
