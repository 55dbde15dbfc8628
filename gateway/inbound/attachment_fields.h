// The attachment fields of an SMF header: Attachment: (parcel names),
// Attachment-name: (display names, quoted when they hold spaces) and
// Attachment-date:, matched up by position.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gateway/inbound/inbound_message.h"

namespace zv::gateway::inbound {

struct AttachmentFields {
    std::vector<Attachment> attachments;    // at most 64, display names in DOS form
    std::size_t beyondLimit = 0;            // attachments after the 64th, left out
    std::vector<std::string> refusedNames;  // parcel names that are no plain file names
    std::string firstParcelName;            // the first Attachment: item, refused or not
};

AttachmentFields readAttachmentFields(const std::vector<std::string>& lines);

// The raw items of one field, as its walk reads them (for tests).
enum class AttachmentItem { ParcelName, DisplayName, Date };
std::vector<std::string> walkAttachmentField(const std::vector<std::string>& lines,
                                             AttachmentItem kind);

}  // namespace zv::gateway::inbound
