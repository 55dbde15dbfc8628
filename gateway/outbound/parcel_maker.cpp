// Detached files into IPARCEL\ parcels, 4096 bytes at a time.
#include "gateway/outbound/parcel_maker.h"

#include "gateway/control/activity_log.h"
#include "platform/dos_file.h"

namespace zv::gateway::outbound {

namespace {

constexpr std::size_t kCopyBlock = 4096;

enum class CopyOutcome { Copied, ReadFailed, WriteFailed };

CopyOutcome copyInto(platform::DosFile& source, platform::DosFile& parcel) {
    char block[kCopyBlock];
    for (;;) {
        long got = source.read(block, sizeof block);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            return CopyOutcome::ReadFailed;
        }
        if (!parcel.write(block, static_cast<std::size_t>(got))) {
            return CopyOutcome::WriteFailed;
        }
    }
    if (!parcel.flush() || !parcel.close()) {
        return CopyOutcome::WriteFailed;
    }
    return CopyOutcome::Copied;
}

}  // namespace

ParcelOutcome makeParcels(const std::string& publicDirectory, const std::string& parcelDirectory,
                          std::vector<OutboundAttachment>& attachments) {
    std::size_t index = 0;
    while (index < attachments.size()) {
        OutboundAttachment& item = attachments[index];
        platform::DosFile source =
            platform::openFile(publicDirectory + item.fileName, platform::Access::Read);
        if (!source.isOpen()) {
            control::logPrintf("Error opening file attachment:  %s\n", item.fileName.c_str());
            attachments.erase(attachments.begin() + static_cast<long>(index));
            continue;
        }
        std::string parcelName;
        platform::DosFile parcel =
            platform::createUniqueFile(parcelDirectory, &parcelName, platform::Sharing::Exclusive);
        if (!parcel.isOpen()) {
            control::logPrintf("Error creating temp file in %s\n", parcelDirectory.c_str());
            attachments.erase(attachments.begin() + static_cast<long>(index));
            continue;
        }
        CopyOutcome outcome = copyInto(source, parcel);
        if (outcome == CopyOutcome::Copied) {
            item.parcelName = parcelName;
            ++index;
            continue;
        }
        parcel.close();
        platform::removeFile(parcelDirectory + parcelName);
        if (outcome == CopyOutcome::ReadFailed) {
            control::logPrintf("Error reading file attachment:  %s\n", item.fileName.c_str());
            attachments.erase(attachments.begin() + static_cast<long>(index));
            continue;
        }
        control::logPrintf("Error writing file %s%s\n", parcelDirectory.c_str(),
                           parcelName.c_str());
        removeParcels(parcelDirectory, attachments);
        return ParcelOutcome::WriteFailed;
    }
    return ParcelOutcome::Made;
}

void removeParcels(const std::string& parcelDirectory,
                   const std::vector<OutboundAttachment>& attachments) {
    for (const OutboundAttachment& item : attachments) {
        if (!item.parcelName.empty()) {
            platform::removeFile(parcelDirectory + item.parcelName);
        }
    }
}

}  // namespace zv::gateway::outbound
