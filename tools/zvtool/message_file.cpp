// Reading queued SMF messages and export files for zvtool: the gateway's SMF
// header reader and export reader on the bytes, with the reasons that make a
// file damaged in the administrator's eyes (empty, binary bytes in the
// header, no end of header, no sender or recipient field).
#include "tools/zvtool/message_file.h"

#include <optional>
#include <utility>

#include "common/whole_file.h"
#include "gateway/control/activity_log.h"
#include "gateway/inbound/smf_header.h"
#include "gateway/inbound/smf_reader.h"
#include "gateway/outbound/export_line_reader.h"
#include "gateway/outbound/export_reader.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/lock_probe.h"

namespace zv::tools {

namespace inbound = gateway::inbound;
namespace outbound = gateway::outbound;

namespace {

// Sorts queued files into missing, busy, damaged and read, and takes from the readable ones what
// zvtool shows. Both readers let openForReading set the state and go on only if it is Read. They
// then set Damaged before judging the contents and return to Read once the tests have passed, so
// an early return in between needs only its reason in damage. firstBinaryByte, looksLikeExportFile
// and endsInBlankLine work on bytes already in memory and open nothing.
constexpr char kUnreadable[] = "the file could not be read";

// Opens the file deny-none unless a writer holds it.
platform::DosFile openForReading(const std::string& path, FileState& state) {
    if (!platform::fileExists(path)) {
        state = FileState::Missing;
        return {};
    }
    // Has to come before the open: a file that another process still holds is Busy, and its
    // half-written contents must not be judged as damage.
    if (platform::isLockedByAnotherProcess(path)) {
        state = FileState::Busy;
        return {};
    }
    platform::DosFile file =
        platform::openFile(path, platform::Access::Read, platform::Sharing::DenyNone);
    // The file can vanish between the tests above and the open, so a failed open counts as
    // Missing.
    state = file.isOpen() ? FileState::Read : FileState::Missing;
    return file;
}

// A header that ends with the file: its last line is blank.
bool endsInBlankLine(const std::string& bytes) {
    // The size test also keeps size() - 2 below from wrapping round.
    if (bytes.size() < 2 || bytes.back() != '\n') {
        return false;
    }
    const std::size_t previous = bytes.find_last_of('\n', bytes.size() - 2);
    if (previous == std::string::npos) {
        return false;
    }
    // The text between the last two newlines. In "To: a\r\n\r\n" (9 bytes) the earlier newline is
    // at 6, so one character from 7 is taken, "\r", and the line is blank.
    const std::string line = bytes.substr(previous + 1, bytes.size() - previous - 2);
    return line.find_first_not_of(" \r") == std::string::npos;
}

}  // namespace

std::int64_t firstBinaryByte(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The unsigned value lets bytes from 0x80 up pass as text. Byte 3 is allowed at offset 0
        // alone, where readSmfFile takes it as the mark of SMF-70; "ab\x03" returns 2.
        if (c >= 0x20 || c == '\t' || c == '\r' || c == '\n' || c == 0x1A || (i == 0 && c == 3)) {
            continue;
        }
        return static_cast<std::int64_t>(i);
    }
    return -1;
}

// Blank lines before the first text line are skipped, and a blank line after it ends the search
// with false. "Message:" counts only on the first text line, the other three openings on any line
// up to that blank one.
bool looksLikeExportFile(const std::string& start) {
    std::size_t at = 0;
    bool first = true;
    while (at < start.size()) {
        std::size_t end = start.find_first_of("\r\n", at);
        const std::string line = start.substr(at, end == std::string::npos ? end : end - at);
        if (line.find_first_not_of(" \t") == std::string::npos) {
            if (!first) {
                return false;
            }
        } else {
            if (first && platform::startsWithIgnoreCaseAscii(line, "Message:")) {
                return true;
            }
            first = false;
            for (const char* opening : {"Contents:", "Text item:", "File item:"}) {
                if (platform::startsWithIgnoreCaseAscii(line, opening)) {
                    return true;
                }
            }
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
        // Takes CR LF as one line end. Otherwise the LF would look like a blank line, and the
        // search would stop after the first line.
        if (at < start.size() && start[end] == '\r' && start[at] == '\n') {
            ++at;
        }
    }
    return false;
}

// Returns a reference into message, so the result must not outlive it. The To list serves only
// when the Send-to list is empty.
const std::vector<std::string>& deliveryList(const inbound::InboundMessage& message) {
    return message.sendToList.empty() ? message.toList : message.sendToList;
}

SmfFile readSmfFile(const std::string& path, bool withBody) {
    gateway::control::discardLogMessages();
    SmfFile smf;
    platform::DosFile file = openForReading(path, smf.state);
    if (smf.state != FileState::Read) {
        return smf;
    }
    smf.size = file.length().value_or(0);
    std::string bytes;
    const bool whole = inbound::readHeaderBytes(file, &bytes);
    smf.state = FileState::Damaged;
    // No bytes means an empty file only if the read succeeded.
    if (bytes.empty()) {
        smf.damage = whole ? "empty file" : kUnreadable;
        return smf;
    }
    std::string header = bytes;
    const std::size_t headerEnd = inbound::findHeaderEnd(header);
    // The header as it is on disk: the reader makes NUL bytes spaces.
    const std::optional<std::string> raw =
        file.seek(0) ? common::readRest(file, headerEnd) : std::nullopt;
    if (!raw) {
        smf.damage = kUnreadable;
        return smf;
    }
    // Tests raw and not bytes, where a NUL would already be a space and pass.
    if (const std::int64_t binary = firstBinaryByte(*raw); binary >= 0) {
        smf.damage = "binary bytes in the header (offset " + std::to_string(binary) + ")";
        return smf;
    }
    if (!whole) {
        smf.damage = "no end of header within the first " +
                     std::to_string(inbound::kMaxHeaderBytes) + " bytes";
        return smf;
    }
    // True when the file stops inside its header lines: the header takes up all that was read,
    // that is the whole file, and no blank line closes it. A message without a body passes if its
    // header ends in a blank line.
    if (headerEnd == bytes.size() && !endsInBlankLine(bytes) &&
        static_cast<std::int64_t>(bytes.size()) == smf.size) {
        smf.damage = "no end of header (no empty line after the header lines)";
        return smf;
    }
    inbound::parseInboundHeader(bytes, smf.message);
    const std::vector<std::string>& lines = smf.message.headerLines;
    if (!inbound::findHeaderField(lines, "From:") && !inbound::findHeaderField(lines, "To:") &&
        !inbound::findHeaderField(lines, "Send-to:")) {
        smf.damage = "no From:, To: or Send-to: field";
        return smf;
    }
    smf.state = FileState::Read;
    if (bytes[0] == '\x03') {
        smf.version = "SMF-70";
    } else if (platform::startsWithIgnoreCaseAscii(bytes, "SMF-71")) {
        smf.version = "SMF-71";
    }
    smf.dateText = inbound::headerFieldValue(lines, "Date:");
    if (withBody) {
        std::optional<std::string> body =
            file.seek(static_cast<std::int64_t>(headerEnd)) ? common::readRest(file) : std::nullopt;
        // The header was good, but without its body the message counts as damaged after all.
        if (!body) {
            smf.state = FileState::Damaged;
            smf.damage = kUnreadable;
            return smf;
        }
        smf.body = std::move(*body);
    }
    return smf;
}

ExportFile readExportFile(const std::string& path) {
    gateway::control::discardLogMessages();
    ExportFile exported;
    platform::DosFile file = openForReading(path, exported.state);
    if (exported.state != FileState::Read) {
        return exported;
    }
    exported.size = file.length().value_or(0);
    exported.state = FileState::Damaged;
    if (exported.size == 0) {
        exported.damage = "empty file";
        return exported;
    }
    outbound::ExportLineReader reader(file);
    outbound::readExportHeader(reader, exported.message);
    if (reader.failed()) {
        exported.damage = kUnreadable;
        return exported;
    }
    // The text runs to the first file item; the file items follow it.
    reader.seek(exported.message.bodyStart);
    std::string line;
    while (reader.readLine(line) && !outbound::isFileItemLine(line)) {
        exported.textLines.push_back(line);
    }
    // Drops blank lines at the end only; those between lines of text stay.
    while (!exported.textLines.empty() &&
           exported.textLines.back().find_first_not_of(" \t") == std::string::npos) {
        exported.textLines.pop_back();
    }
    // The loop above has already consumed the first file item line, so reading starts again at the
    // items. Lines that do not parse as an item are passed over.
    reader.seek(exported.message.fileItemsStart);
    while (reader.readLine(line)) {
        if (outbound::isFileItemLine(line)) {
            if (auto item = outbound::parseFileItem(line)) {
                exported.message.attachments.push_back(*item);
            }
        }
    }
    exported.state = FileState::Read;
    return exported;
}

}  // namespace zv::tools
