// Second names for parcels, and their removal.
#include "gateway/inbound/parcel_links.h"

#include "common/dos_file_name.h"
#include "gateway/control/activity_log.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {
namespace {

// Gives parcels a second directory entry under the tail of their display name and deletes those
// entries again. parcelLinkName alone decides the name, and linkParcelsToDisplayNames stores it in
// linkName only once the link exists. Both removal functions go by that field, so a file that
// already held the wanted name is left alone.
constexpr std::size_t kLinkNameLength = 12;

std::string parcelDirectory(const control::RunContext& context) {
    return context.outParcelDirectory();
}

std::string linkTarget(const std::string& displayName) {
    std::string target = displayName;
    if (auto cut = target.find_last_of(":\\/"); cut != std::string::npos) {
        target.erase(0, cut + 1);
    }
    // The tail is kept because it holds the extension: "QUARTERLY-REPORT.TXT" has 20 characters,
    // loses the first 8 and becomes "Y-REPORT.TXT".
    if (target.size() > kLinkNameLength) {
        target.erase(0, target.size() - kLinkNameLength);
    }
    return target;
}

}  // namespace

std::string parcelLinkName(const Attachment& attachment) {
    if (attachment.displayName.empty() ||
        platform::equalsIgnoreCaseAscii(attachment.displayName, attachment.parcelName)) {
        return {};
    }
    std::string target = linkTarget(attachment.displayName);
    // Tested again after the cut: "C:\DOCS\A.TXT" differs from the parcel name A.TXT, but its
    // target does not.
    if (!common::isPlainFileName(target) ||
        platform::equalsIgnoreCaseAscii(target, attachment.parcelName)) {
        return {};
    }
    return target;
}

bool linkParcelsToDisplayNames(const control::RunContext& context, InboundMessage& message) {
    const std::string directory = parcelDirectory(context);
    for (Attachment& attachment : message.attachments) {
        std::string target = parcelLinkName(attachment);
        if (target.empty()) {
            continue;
        }
        const platform::DosResult linked =
            platform::linkFile(directory + attachment.parcelName, directory + target);
        const int error = linked.error();
        if (linked) {
            attachment.linkName = target;
        } else if (error != platform::kDosFileExists && error != platform::kDosFileNotFound &&
                   error != platform::kDosPathNotFound) {
            // Links made for earlier attachments stay in place with their linkName set, so
            // removeParcelLinks can still undo them after this return.
            control::logPrintf("Error linking %s%s to %s (DOS error %d)\n", directory.c_str(),
                               attachment.parcelName.c_str(), target.c_str(), error);
            return false;
        }
    }
    return true;
}

void removeParcelLinks(const control::RunContext& context, InboundMessage& message) {
    const std::string directory = parcelDirectory(context);
    for (Attachment& attachment : message.attachments) {
        if (!attachment.linkName.empty()) {
            // A second name left over is litter, not mail: nothing refers to it again.
            (void)platform::removeFile(directory + attachment.linkName);
            // Cleared so that a second call does not delete a file that has taken the name since.
            attachment.linkName.clear();
        }
    }
}

void removeParcels(const control::RunContext& context, const InboundMessage& message) {
    const std::string directory = parcelDirectory(context);
    for (const Attachment& attachment : message.attachments) {
        if (!attachment.linkName.empty()) {
            (void)platform::removeFile(directory + attachment.linkName);  // as above
        }
        (void)platform::removeFile(directory + attachment.parcelName);  // its message is handled
    }
}

}  // namespace zv::gateway::inbound
