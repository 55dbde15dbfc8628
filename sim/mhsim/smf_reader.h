// Reading a queued SMF message back, for pickup: the version line, the
// header lines up to the first empty line, the text, and the attachment
// lists. Lenient like the gateway's reader: LF with or without CR, field
// names without regard to case, continuation lines beginning with a space.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zv::sim {

struct SmfFile {
    int version = 0;                       // 70, 71, or 0 when the first line is neither
    std::vector<std::string> headerLines;  // without line ends, continuation lines included
    std::string text;                      // every byte after the empty line
};

SmfFile parseSmfFile(const std::string& bytes);

// The value of the first line carrying the field (name with colon, any
// leading digits skipped), with its continuation lines joined by a space.
std::optional<std::string> smfFieldValue(const SmfFile& file, const std::string& fieldName);

// Attachment: items (separated by commas or spaces).
std::vector<std::string> splitParcelNames(const std::string& value);
// Attachment-name: items (commas, or spaces outside double quotes); the
// quotes around a name are removed.
std::vector<std::string> splitAttachmentNames(const std::string& value);

}  // namespace zv::sim
