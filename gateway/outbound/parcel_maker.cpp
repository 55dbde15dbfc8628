// Detached files into IPARCEL\ parcel work files, 4096 bytes at a time.
#include "gateway/outbound/parcel_maker.h"

#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "platform/dos_file.h"

namespace zv::gateway::outbound {

namespace {

// Copies the detached files of one message into work files in the parcel directory and later hands
// them over under their final names. makeParcels does the copying and leaves one writer per parcel
// in a ParcelWork; a writer dropped before its hand-over takes its work file with it, so clearing
// that vector undoes the copying. commitParcels works through the same vector. The attachment
// table is the link between the steps: the parcelName set while copying is what the message header
// lists and what removeParcels later deletes by.
constexpr std::size_t kCopyBlock = 4096;

enum class CopyOutcome { Copied, ReadFailed, WriteFailed };

// An empty source yields Copied and an empty parcel. Read and write failures are kept apart
// because the caller treats them differently: a bad source costs the message that one attachment,
// a bad parcel stops the message.
CopyOutcome copyInto(platform::DosFile& source, platform::DosFile& parcel) {
    char block[kCopyBlock];
    for (;;) {
        long got = source.read(block, sizeof block);
        if (got == 0) {
            return CopyOutcome::Copied;
        }
        if (got < 0) {
            return CopyOutcome::ReadFailed;
        }
        if (!parcel.write(block, static_cast<std::size_t>(got))) {
            return CopyOutcome::WriteFailed;
        }
    }
}

}  // namespace

ParcelOutcome makeParcels(const DetachedFileLocator& locate, const std::string& parcelDirectory,
                          std::vector<OutboundAttachment>& attachments, ParcelWork& parcels) {
    parcels.clear();
    std::size_t index = 0;
    // The index moves only past an entry that got its parcel. After an erase the next entry has
    // slid into the same place: with three entries and the second unreadable, index stays 1 and
    // the former third is handled there. So parcels[i] belongs to attachments[i] at the end.
    while (index < attachments.size()) {
        OutboundAttachment& item = attachments[index];
        platform::DosFile source =
            platform::openFile(locate(item.fileName), platform::Access::Read);
        if (!source.isOpen()) {
            control::logPrintf("Error opening file attachment:  %s\n", item.fileName.c_str());
            attachments.erase(attachments.begin() + static_cast<long>(index));
            continue;
        }
        auto parcel = std::make_unique<common::QueueFileWriter>();
        if (!parcel->create(parcelDirectory)) {
            control::logPrintf("Error creating temp file in %s\n", parcelDirectory.c_str());
            parcels.clear();
            return ParcelOutcome::CreateFailed;
        }
        const CopyOutcome outcome = copyInto(source, parcel->file());
        if (outcome == CopyOutcome::ReadFailed) {
            // The message goes without it, but the run does not count as clean.
            control::logPrintf("Error reading file attachment:  %s\n", item.fileName.c_str());
            control::noteWorkLeftUndone();
            attachments.erase(attachments.begin() + static_cast<long>(index));
            continue;  // the work file goes with its writer
        }
        if (outcome == CopyOutcome::WriteFailed) {
            control::logPrintf("Error writing file %s%s\n", parcelDirectory.c_str(),
                               parcel->name().c_str());
            parcels.clear();
            return ParcelOutcome::WriteFailed;
        }
        item.parcelName = parcel->name();
        parcels.push_back(std::move(parcel));
        ++index;
    }
    return ParcelOutcome::Made;
}

bool commitParcels(const std::string& parcelDirectory, ParcelWork& parcels) {
    for (std::size_t i = 0; i < parcels.size(); ++i) {
        if (!parcels[i]->commit()) {
            control::logPrintf("Error writing file %s%s\n", parcelDirectory.c_str(),
                               parcels[i]->name().c_str());
            // The parcels before i already bear their final names and no longer go with their
            // writers, so they are removed by path, while the vector still holds the writers that
            // know those paths.
            for (std::size_t done = 0; done < i; ++done) {
                (void)platform::removeFile(parcels[done]->path());  // after a failure: best effort
            }
            parcels.clear();
            return false;
        }
    }
    return true;
}

void removeParcels(const std::string& parcelDirectory,
                   const std::vector<OutboundAttachment>& attachments) {
    for (const OutboundAttachment& item : attachments) {
        // An entry without a parcel is skipped, as its path would be the bare directory.
        if (!item.parcelName.empty()) {
            // A parcel left over is litter, not mail.
            (void)platform::removeFile(parcelDirectory + item.parcelName);
        }
    }
}

}  // namespace zv::gateway::outbound
