// EXPORT.DAT as the gateway reads it. Line kinds are told by their beginning,
// case ignored; a value is the text behind the prefix, leading spaces skipped.
#include "gateway/outbound/export_reader.h"

#include <cstring>

#include "common/dos_file_name.h"
#include "common/fixed_text.h"
#include "gateway/control/activity_log.h"
#include "platform/ascii_case.h"

namespace zv::gateway::outbound {

namespace {

// Takes the text after a matched prefix, so `line` must hold at least `prefixLength` bytes. The
// loop stops at the end of the line, so a prefix with nothing behind it gives an empty value.
// Spaces alone are skipped; a tab stays in the value.
std::string valueBehind(const std::string& line, std::size_t prefixLength) {
    std::size_t at = prefixLength;
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    return line.substr(at);
}

// Header values are C strings in the files the gateway writes: a NUL byte
// read from a damaged export ends the value.
std::string cutAtNul(std::string text) {
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        text.resize(nul);
    }
    return text;
}

// An empty line counts as blank too, since the search then finds nothing.
bool isBlank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

// Appends the address to the lists; one log line when a full list leaves
// it out.
void appendAddress(const std::string& address, std::vector<std::string>& list,
                   std::vector<std::string>* alsoTo = nullptr) {
    // A header line such as "To:" with no name behind it adds nothing and logs nothing.
    if (address.empty()) {
        return;
    }
    bool leftOut = false;
    // The two lists fill independently: an address that finds `list` full still goes into `alsoTo`
    // when that has room, and the other way round. The flag keeps it to one log line when both are
    // full.
    for (std::vector<std::string>* target : {&list, alsoTo}) {
        if (target == nullptr) {
            continue;
        }
        if (target->size() >= kMaxListAddresses) {
            leftOut = true;
        } else {
            target->push_back(address);
        }
    }
    if (leftOut) {
        control::logPrintf("Too many recipients, address left out: %s\n", address.c_str());
    }
}

bool endsHeader(const std::string& line) {
    return platform::startsWithIgnoreCaseAscii(line, "Text item:") || isFileItemLine(line) ||
           platform::startsWithIgnoreCaseAscii(line, "Contents:");
}

// Stores one header line in the message. No prefix in the table is the beginning of another, so at
// most one matches and the order of the table does not matter. A line without a known prefix is
// ignored. When a single-valued line such as "Subject:" is repeated the last one wins, while
// addresses add up.
void readHeaderLine(const std::string& line, OutboundMessage& message) {
    struct Prefix {
        const char* text;
        int kind;
    };
    enum Kind {
        kFrom,
        kDate,
        kStarTo,
        kTo,
        kStarCc,
        kCc,
        kBcc,
        kSubject,
        kNotDeliverable,
        kReceiptFor,
        kReceiptRequested
    };
    static const Prefix prefixes[] = {
        {"From:", kFrom},      {"Date:", kDate},           {"*To:", kStarTo},
        {"To:", kTo},          {"*Cc:", kStarCc},          {"Cc:", kCc},
        {"Bcc:", kBcc},        {"Subject:", kSubject},     {"Not deliverable", kNotDeliverable},
        {"RRT:", kReceiptFor}, {"RRQ", kReceiptRequested}, {"Receipt Requested", kReceiptRequested},
    };
    for (const Prefix& prefix : prefixes) {
        if (!platform::startsWithIgnoreCaseAscii(line, prefix.text)) {
            continue;
        }
        std::string value = cutAtNul(valueBehind(line, std::strlen(prefix.text)));
        switch (prefix.kind) {
            case kFrom:
                message.sender = value;
                break;
            case kDate:
                message.dateText = value;
                break;
            // The starred forms go into the visible list alone, the plain "To:" and "Cc:" into
            // `sendToList` as well, and "Bcc:" into `sendToList` alone, so that a blind copy
            // appears in neither visible list.
            case kStarTo:
                appendAddress(value, message.toList);
                break;
            case kTo:
                appendAddress(value, message.toList, &message.sendToList);
                break;
            case kStarCc:
                appendAddress(value, message.copiesToList);
                break;
            case kCc:
                appendAddress(value, message.copiesToList, &message.sendToList);
                break;
            case kBcc:
                appendAddress(value, message.sendToList);
                break;
            case kSubject:
                message.subject = value;
                break;
            case kNotDeliverable:
                // Here the whole line is kept, prefix included, not just the value behind it.
                message.notDeliverableLine = cutAtNul(line);
                break;
            case kReceiptFor:
                message.receiptFor = value;
                break;
            case kReceiptRequested:
                message.receiptRequested = true;
                break;
        }
        return;
    }
}

}  // namespace

bool isFileItemLine(const std::string& line) {
    return platform::startsWithIgnoreCaseAscii(line, "File item:");
}

// Works in two loops over the same reader: the first takes header lines up to the line that ends
// the header, the second looks for the first line of the text. Both positions it leaves in the
// message are byte offsets for a later seek.
void readExportHeader(ExportLineReader& reader, OutboundMessage& message) {
    std::string line;
    std::int64_t start = 0;
    bool headerEndsAtFileItem = false;
    std::int64_t headerEnd = 0;
    while (reader.readLine(line, &start)) {
        if (endsHeader(line)) {
            headerEndsAtFileItem = isFileItemLine(line);
            // The start of the line, not the position behind it: the line is already consumed, and
            // collectFileItems must read it again.
            headerEnd = start;
            break;
        }
        readHeaderLine(line, message);
    }

    // The text starts behind the blank lines and one "Text item: Text_1"
    // line with the blank lines behind it.
    bool textItemSkipped = false;
    bool textFound = false;
    while (reader.readLine(line, &start)) {
        if (isBlank(line)) {
            continue;
        }
        if (!textItemSkipped && platform::startsWithIgnoreCaseAscii(line, "Text item: Text_1")) {
            textItemSkipped = true;
            continue;
        }
        textFound = true;
        break;
    }
    // `start` still belongs to the last line read when the loop runs out, so without text the
    // reader's own position, where reading stopped, is taken.
    message.bodyStart = textFound ? start : reader.position();
    // File items that come before the text would be missed from `bodyStart`, so the search then
    // begins at the one that ended the header.
    message.fileItemsStart = headerEndsAtFileItem ? headerEnd : message.bodyStart;
}

std::optional<OutboundAttachment> parseFileItem(const std::string& line) {
    std::string value = valueBehind(line, std::strlen("File item:"));
    std::size_t nameEnd = value.find_first_of(" \t");
    OutboundAttachment item;
    item.fileName = value.substr(0, nameEnd);
    if (nameEnd != std::string::npos) {
        std::size_t dateStart = value.find_first_not_of(" \t", nameEnd);
        if (dateStart != std::string::npos) {
            item.dateText = value.substr(dateStart);
        }
    }
    // Also reached when a tab comes right behind the spaces, as the name then ends at 0.
    if (item.fileName.empty()) {
        return std::nullopt;
    }
    item.dateText = common::cutToWidth(cutAtNul(item.dateText), kAttachmentFieldWidth);
    return item;
}

// Needs `fileItemsStart` from readExportHeader. Both lists are emptied first, so a second call
// does not double them.
void collectFileItems(ExportLineReader& reader, OutboundMessage& message) {
    message.attachments.clear();
    message.surplusFiles.clear();
    reader.seek(message.fileItemsStart);
    std::string line;
    while (reader.readLine(line)) {
        if (!isFileItemLine(line)) {
            continue;
        }
        std::optional<OutboundAttachment> item = parseFileItem(line);
        if (!item) {
            control::logPrintf("File item without a file name left out.\n");
            continue;
        }
        // An overlong name is refused rather than cut, since a cut name would no longer be that of
        // the detached file.
        if (!common::isPlainFileName(item->fileName) ||
            item->fileName.size() > kAttachmentFieldWidth) {
            control::logPrintf("File item name refused, attachment left out: %s\n",
                               cutAtNul(item->fileName).c_str());
            continue;
        }
        // Tested after the name checks, so refused items take no place in the table.
        if (message.attachments.size() >= kMaxAttachments) {
            control::logPrintf("Too many file items, attachment left out: %s\n",
                               item->fileName.c_str());
            message.surplusFiles.push_back(item->fileName);
            continue;
        }
        message.attachments.push_back(*item);
    }
}

}  // namespace zv::gateway::outbound
