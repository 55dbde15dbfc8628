// Walking the attachment fields. Items are separated by commas and spaces
// (dates by commas only) and go on over continuation lines.
#include "gateway/inbound/attachment_fields.h"

#include "common/dos_file_name.h"
#include "common/fixed_text.h"
#include "gateway/inbound/smf_header.h"

namespace zv::gateway::inbound {
namespace {

// Turns the three attachment fields of a header into a list of attachments, each put together from
// the parcel name, display name and date at the same index. readAttachmentFields walks the fields
// one after another; each walk finds its field, skips separators and has takeItem cut out one item
// at a time until no continuation line follows. The walks share no state, and the number of parcel
// names alone decides how many attachments there can be.
const char* fieldName(AttachmentItem kind) {
    switch (kind) {
        case AttachmentItem::ParcelName:
            return "Attachment:";
        case AttachmentItem::DisplayName:
            return "Attachment-name:";
        case AttachmentItem::Date:
            break;
    }
    return "Attachment-date:";
}

// Reads one item at `pos` of the line and moves `pos` behind it.
std::string takeItem(const std::string& line, std::size_t& pos, AttachmentItem kind) {
    std::string item;
    bool quoted = false;
    // Stops on the separator without passing it; the caller's skipping does that. A space ends a
    // parcel name at once, a display name only outside quotes, and a date not at all.
    for (; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == ',') {
            break;
        }
        if (c == ' ' && kind == AttachmentItem::ParcelName) {
            break;
        }
        if (c == ' ' && kind == AttachmentItem::DisplayName && !quoted) {
            break;
        }
        if (c == '"') {
            quoted = !quoted;
        }
        item.push_back(c);
    }
    switch (kind) {
        case AttachmentItem::ParcelName:
            return common::cutToWidth(item, kParcelNameCount);
        case AttachmentItem::Date:
            return common::cutToWidth(item, kMaxAttachmentDateLength);
        case AttachmentItem::DisplayName:
            break;
    }
    item = common::cutToWidth(item, kMaxDisplayNameLength);
    // Only a name that begins with a quote is put in order: "A B"x loses the x behind its closing
    // quote, and a name whose closing quote is missing gets one.
    if (!item.empty() && item[0] == '"') {
        std::size_t close = item.find('"', 1);
        if (close == std::string::npos) {
            item.push_back('"');
        } else {
            item.resize(close + 1);
        }
    }
    return item;
}

// Takes off the quotes that takeItem leaves on a display name. A name that does not begin with a
// quote comes back unchanged, even if it ends with one.
std::string withoutQuotes(std::string name) {
    if (!name.empty() && name[0] == '"') {
        name.erase(0, 1);
        if (!name.empty() && name.back() == '"') {
            name.pop_back();
        }
    }
    return name;
}

}  // namespace

std::vector<std::string> walkAttachmentField(const std::vector<std::string>& lines,
                                             AttachmentItem kind) {
    std::vector<std::string> items;
    const char* name = fieldName(kind);
    auto first = findHeaderField(lines, name);
    if (!first) {
        return items;
    }
    std::size_t index = *first;
    std::size_t pos = headerValueOffset(lines[index], name);
    for (;;) {
        const std::string& line = lines[index];
        // Afterwards pos is at the line's end or at a character that is no separator, so takeItem
        // consumes at least one character and the loop always gets on.
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == ',')) {
            ++pos;
        }
        if (pos >= line.size()) {
            // Items do not span lines: the one before has ended with its line, and the
            // continuation is read from its first column.
            if (index + 1 < lines.size() && isContinuationLine(lines[index + 1])) {
                ++index;
                pos = 0;
                continue;
            }
            return items;
        }
        std::string item = takeItem(line, pos, kind);
        if (!item.empty()) {
            items.push_back(std::move(item));
        }
    }
}

AttachmentFields readAttachmentFields(const std::vector<std::string>& lines) {
    AttachmentFields fields;
    std::vector<std::string> parcels = walkAttachmentField(lines, AttachmentItem::ParcelName);
    std::vector<std::string> names = walkAttachmentField(lines, AttachmentItem::DisplayName);
    std::vector<std::string> dates = walkAttachmentField(lines, AttachmentItem::Date);
    if (!parcels.empty()) {
        fields.firstParcelName = parcels.front();
    }
    // The index counts refused names too, so a refused parcel uses up its display name and date.
    // If the second of three is refused, the third still gets names[2] and dates[2]. Refused names
    // also count towards kMaxAttachments.
    for (std::size_t i = 0; i < parcels.size(); ++i) {
        if (i >= kMaxAttachments) {
            fields.beyondLimit = parcels.size() - kMaxAttachments;
            break;
        }
        if (!common::isPlainFileName(parcels[i])) {
            fields.refusedNames.push_back(parcels[i]);
            continue;
        }
        Attachment attachment;
        attachment.parcelName = parcels[i];
        // A parcel without a display name becomes UNKNOWN and one without a date gets an empty
        // date; surplus names and dates are ignored.
        attachment.displayName = common::makeDosFileName(
            withoutQuotes(i < names.size() ? names[i] : std::string("UNKNOWN")));
        attachment.date = i < dates.size() ? dates[i] : std::string();
        fields.attachments.push_back(std::move(attachment));
    }
    return fields;
}

}  // namespace zv::gateway::inbound
