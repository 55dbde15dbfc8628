// The delivery record: CR LF lines "Message: NAME LENGTH", "Parcel: NAME",
// "File: NAME", "Work: INODE LENGTH SECONDS NANOSECONDS" and "Handed-before",
// closed by "End". A record without its last line was cut short while it was
// written, before anything was handed over, and counts as none.
#include "gateway/outbound/delivery_record.h"

#include <cstdlib>

#include "common/dos_file_name.h"
#include "common/file_stamp.h"
#include "common/line_reader.h"
#include "common/queue_file.h"
#include "common/site_names.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "gateway/outbound/export_reader.h"
#include "platform/dos_file.h"

namespace zv::gateway::outbound {

namespace {

// Longer than any line the record holds (names are plain and short).
constexpr std::size_t kRecordLineWidth = 512;

// Returns the name behind the prefix, or nothing when the prefix differs or the rest is not a
// plain name. Names from a record are joined to directory paths, as in removeDetachedFiles, so one
// holding a path must not get through.
std::optional<std::string> valueAfter(const std::string& line, const std::string& prefix) {
    if (line.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    std::string value = line.substr(prefix.size());
    if (!common::isPlainFileName(value) || value.find(' ') != std::string::npos) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::vector<std::string> detachedFilesOf(const OutboundMessage& message) {
    std::vector<std::string> names;
    for (const OutboundAttachment& item : message.attachments) {
        names.push_back(item.fileName);
    }
    names.insert(names.end(), message.surplusFiles.begin(), message.surplusFiles.end());
    return names;
}

// workStamp and handedBefore keep their defaults here; a caller that needs them has to set them
// before the record is written.
DeliveryRecord recordOf(const std::string& messageName, std::int64_t length,
                        const OutboundMessage& message) {
    DeliveryRecord record;
    record.messageName = messageName;
    record.length = length;
    for (const OutboundAttachment& item : message.attachments) {
        record.parcels.push_back(item.parcelName);
    }
    record.detachedFiles = detachedFilesOf(message);
    return record;
}

// The order matters to readDeliveryRecord: "Message:" must be first and "End" last, while the
// lines between may come in any order. Parcels and files keep their sequence, so the lists read
// back equal.
std::string deliveryRecordText(const DeliveryRecord& record) {
    std::string text =
        "Message: " + record.messageName + " " + std::to_string(record.length) + "\r\n";
    for (const std::string& name : record.parcels) {
        text += "Parcel: " + name + "\r\n";
    }
    for (const std::string& name : record.detachedFiles) {
        text += "File: " + name + "\r\n";
    }
    if (!record.workStamp.empty()) {
        text += "Work: " + record.workStamp + "\r\n";
    }
    if (record.handedBefore) {
        text += "Handed-before\r\n";
    }
    text += "End\r\n";
    return text;
}

bool writeDeliveryRecord(const std::string& publicDirectory, const DeliveryRecord& record) {
    // The directory is joined on without a separator, so it has to end in one; this holds for the
    // other functions here as well.
    const std::string path = publicDirectory + kDeliveryRecordFile;
    platform::DosFile file = platform::createFile(path);
    const bool written = file.isOpen() && file.write(deliveryRecordText(record)) && file.flush();
    // close() stands first so that the file is closed on every path, before a removal. Flushing
    // the directory comes last: without it the record's contents could be on disk while its
    // directory entry is lost in a stop.
    if (!file.close() || !written || !platform::flushDirectory(publicDirectory)) {
        (void)platform::removeFile(path);  // after a failure: best effort
        return false;
    }
    return true;
}

std::optional<DeliveryRecord> readDeliveryRecord(const std::string& publicDirectory) {
    platform::DosFile file =
        platform::openFile(publicDirectory + kDeliveryRecordFile, platform::Access::Read);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    return readDeliveryRecord(file);
}

std::optional<DeliveryRecord> readDeliveryRecord(platform::DosFile& file) {
    common::LineReader reader(file, kRecordLineWidth);
    std::string line;
    if (!reader.readLine(line) || line.compare(0, 9, "Message: ") != 0) {
        return std::nullopt;
    }
    DeliveryRecord record;
    // Names hold no spaces, so the first space from offset 9, the length of "Message: ", ends the
    // name. In "Message: A.MSG 120" it is at 14; the text before it goes to valueAfter and "120"
    // to strtoll.
    const std::size_t space = line.find(' ', 9);
    if (space == std::string::npos) {
        return std::nullopt;
    }
    std::optional<std::string> name = valueAfter(line.substr(0, space), "Message: ");
    char* end = nullptr;
    const long long length = std::strtoll(line.c_str() + space + 1, &end, 10);
    // Refuses a length without digits, with anything behind the digits, or below zero; a length of
    // 0 is accepted.
    if (!name || end == line.c_str() + space + 1 || *end != '\0' || length < 0) {
        return std::nullopt;
    }
    record.messageName = *name;
    record.length = length;
    while (reader.readLine(line)) {
        // The only way to a result: everything gathered so far is discarded unless this line is
        // reached, and what follows it is not read.
        if (line == "End") {
            return record;
        }
        if (line == "Handed-before") {
            record.handedBefore = true;
            continue;
        }
        // Taken as it stands, since a stamp consists of several numbers with spaces between them,
        // which valueAfter would refuse.
        if (line.compare(0, 6, "Work: ") == 0) {
            record.workStamp = line.substr(6);
            continue;
        }
        if (std::optional<std::string> parcel = valueAfter(line, "Parcel: ")) {
            record.parcels.push_back(*parcel);
        } else if (std::optional<std::string> detached = valueAfter(line, "File: ")) {
            record.detachedFiles.push_back(*detached);
        } else {
            // An unknown line or a refused name voids the whole record instead of being skipped,
            // so no caller acts on half a list.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool deliveryRecordExists(const std::string& publicDirectory) {
    return platform::pathExists(publicDirectory + kDeliveryRecordFile);
}

void removeDeliveryRecord(const std::string& publicDirectory) {
    // A record that is already gone counts as removed, so the call may be repeated.
    if (const platform::DosResult removed =
            platform::removeFile(publicDirectory + kDeliveryRecordFile);
        !removed && removed.error() != platform::kDosFileNotFound) {
        // Left behind, it would make the next run take a handled message for a stopped one.
        control::logPrintf("Error deleting file %s%s\n", publicDirectory.c_str(),
                           kDeliveryRecordFile);
        control::noteWorkLeftUndone();
    }
}

RecordedDelivery recordedDelivery(const std::string& gatewayDirectory,
                                  const DeliveryRecord& record) {
    const std::string message = common::inQueueOf(gatewayDirectory) + record.messageName;
    const std::string work = message + std::string(common::kQueueWorkExtension);
    // The work file is asked about first, as it alone shows that the hand-over did not happen.
    // Without a recorded stamp its mere presence decides; with a differing stamp it belongs to
    // another message, and the final name is checked next.
    if (platform::pathExists(work) &&
        (record.workStamp.empty() || common::fileStamp(work) == record.workStamp)) {
        return RecordedDelivery::NotHandedOver;
    }
    const std::optional<std::int64_t> length = platform::fileLength(message);
    // The name may have been taken by a later message, so the length must match too: with 120
    // recorded, a file of 120 bytes is Queued, while one of 340 bytes or no file at all is Gone.
    if (length && *length == record.length) {
        return RecordedDelivery::Queued;
    }
    return RecordedDelivery::Gone;
}

void removeDetachedFiles(const std::string& publicDirectory,
                         const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // A detached file left over is litter, not mail.
        (void)platform::removeFile(publicDirectory + name);
    }
}

}  // namespace zv::gateway::outbound
