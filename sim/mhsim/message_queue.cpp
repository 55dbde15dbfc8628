// Queuing SMF messages and their parcels in a gateway's OUT\ and OPARCEL\.
#include "sim/mhsim/message_queue.h"

#include <cstdio>
#include <memory>

#include "common/date_forms.h"
#include "common/dos_file_name.h"
#include "common/queue_file.h"
#include "common/site_names.h"
#include "common/whole_file.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "sim/mhsim/file_bytes.h"
#include "sim/mhsim/mail_root.h"
#include "sim/mhsim/message_pickup.h"
#include "sim/mhsim/smf_reader.h"
#include "sim/mhsim/smf_writer.h"
#include "sim/stop_point.h"

namespace zv::sim {

namespace {

// Turns an outgoing message into one message file plus one parcel per attachment, going from
// checks to work files to renames. queueMessage checks its arguments and collects the attachments
// as PreparedAttachment entries before it writes anything. Then removeStoppedSends clears
// leftovers, writeParcel copies each attachment, and the message is written with the parcel names
// in its header. The commits come last, parcels before message. That order is what recovery rests
// on: a message work file already names its parcels before the first of them gets its final name.
struct PreparedAttachment {
    std::string source;
    std::string displayName;
    std::string date;
};

// Cuts at the last slash of either kind, so "a/b\c.txt" gives "c.txt". A path ending in a slash
// gives "", which attachmentNameProblem then refuses.
std::string baseName(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Copies the source into a new parcel work file of the directory.
bool writeParcel(const std::string& source, const std::string& parcelDir,
                 common::QueueFileWriter& parcel, std::string* problem) {
    // The source is opened before the parcel is created, so an unreadable attachment leaves no
    // work file behind.
    platform::DosFile in = platform::openFile(source, platform::Access::Read);
    if (!in.isOpen()) {
        *problem = "cannot read the attachment " + source;
        return false;
    }
    if (!parcel.create(asDirectory(parcelDir))) {
        *problem = "cannot create a parcel file in " + parcelDir;
        return false;
    }
    char buffer[65536];
    for (;;) {
        long got = in.read(buffer, sizeof buffer);
        // A negative count is a read error and must be caught before the cast to size_t, which
        // would turn it into a huge length.
        if (got < 0 || (got > 0 && !parcel.file().write(buffer, static_cast<std::size_t>(got)))) {
            *problem = "cannot copy the attachment " + source + " into " + parcelDir;
            parcel.abandon();
            return false;
        }
        // The parcel is complete but still under its work name here; queueMessage commits it
        // later, together with the others.
        if (got == 0) {
            return true;
        }
    }
}

// A send stopped after its parcels were in place but before its message
// left a message work file in OUT\ that names them: those parcels are
// removed first, then the work file. Then the other abandoned work files go.
void removeStoppedSends(const std::string& outDir, const std::string& parcelDir) {
    platform::FileSearch search;
    for (bool found = search.first(joinPath(outDir, "????????.$$$")); found;
         found = search.next()) {
        const std::string path = joinPath(outDir, search.entry().name);
        // Exclusive sharing is the test for a live send: the open fails while another process
        // holds the file, and that send's parcels must then stay.
        platform::DosFile file =
            platform::openFile(path, platform::Access::Read, platform::Sharing::Exclusive);
        if (!file.isOpen()) {
            continue;  // a live send holds it
        }
        const std::optional<std::string> bytes = common::readRest(file);
        (void)file.close();  // only read: nothing to lose
        if (!bytes) {
            continue;
        }
        const SmfFile draft = parseSmfFile(*bytes);
        // A draft without attachments has no such line, so nothing is removed for it.
        if (std::optional<std::string> value = smfFieldValue(draft, "Attachment:")) {
            for (const std::string& parcel : splitParcelNames(*value)) {
                // The name comes from file content, so it is checked before it is joined to the
                // parcel directory. A parcel that was never renamed is not there under this name,
                // and the failed removal is ignored.
                if (common::isPlainFileName(parcel)) {
                    (void)platform::removeFile(joinPath(parcelDir, parcel));  // a draft's parcel
                }
            }
        }
    }
    // This has to follow the loop: the message work file is the only record of which parcels
    // belong to the stopped send. If this run is stopped inside the loop, the next one can still
    // read the names.
    removeAbandonedQueueWork(outDir);
    removeAbandonedQueueWork(parcelDir);
}

// Gives 14 digits without separators: 5 March 2024, 07:08:09 becomes "20240305070809".
std::string dateStamp(const platform::DateTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", when.year, when.month, when.day,
                  when.hour, when.minute, when.second);
    return text;
}

bool checkHeaderTexts(const OutgoingMessage& message, std::string* problem) {
    // The sender goes through the same check as the recipients, so an empty From: address is
    // refused too.
    std::vector<std::string> addresses = {message.from};
    addresses.insert(addresses.end(), message.to.begin(), message.to.end());
    addresses.insert(addresses.end(), message.copiesTo.begin(), message.copiesTo.end());
    addresses.insert(addresses.end(), message.sendTo.begin(), message.sendTo.end());
    for (const std::string& address : addresses) {
        if (std::optional<std::string> why = addressProblem(address)) {
            *problem = "the address \"" + address + "\" " + *why;
            return false;
        }
    }
    // These fields may be empty, since headerTextProblem finds nothing wrong with an empty text;
    // only control characters are refused.
    const std::pair<const char*, const std::string*> fields[] = {
        {"subject", &message.subject},
        {"MCB options", &message.mcbOptions},
        {"date", &message.date},
        {"message identifier", &message.messageId}};
    for (const auto& [label, text] : fields) {
        if (std::optional<std::string> why = headerTextProblem(*text)) {
            *problem = std::string("the ") + label + " " + *why;
            return false;
        }
    }
    return true;
}

}  // namespace

// Returns false with *problem set on each failure, and fills *queued only after the message has
// its final name.
bool queueMessage(const OutgoingMessage& message, QueuedMessage* queued, std::string* problem) {
    std::string gatewayDir = gatewayDirectoryOf(message.root, message.gateway);
    std::string outDir = joinPath(gatewayDir, common::kOutQueue);
    std::string parcelDir = joinPath(gatewayDir, common::kOutParcels);
    if (!platform::directoryExists(outDir) || !platform::directoryExists(parcelDir)) {
        *problem = "no gateway " + message.gateway + " under " + message.root +
                   " (no OUT/ and OPARCEL/; run mhsim gateway first)";
        return false;
    }
    if (message.to.empty()) {
        *problem = "a message needs at least one --to address";
        return false;
    }
    if (!checkHeaderTexts(message, problem)) {
        return false;
    }

    SmfDraft draft;
    draft.version = message.version;
    draft.from = message.from;
    draft.to = message.to;
    draft.copiesTo = message.copiesTo;
    draft.sendTo = message.sendTo;
    // Without explicit Send-to: addresses the message goes to everybody named: To: A, B and
    // Copies-to: C give A, B, C. Duplicates are kept.
    if (draft.sendTo.empty()) {
        draft.sendTo = message.to;
        draft.sendTo.insert(draft.sendTo.end(), message.copiesTo.begin(), message.copiesTo.end());
    }
    draft.subject = message.subject;
    // The clock is read once, so a default date and a generated message identifier describe the
    // same moment.
    platform::DateTime now = platform::now();
    draft.date = message.date.empty() ? common::formatSmfDate(now) : message.date;
    draft.mcbOptions = message.mcbOptions;
    if (!message.bodyFile.empty()) {
        std::optional<std::string> body = common::readWholeFile(message.bodyFile);
        if (!body) {
            *problem = "cannot read the body file " + message.bodyFile;
            return false;
        }
        draft.text = withCrLfLineEnds(*body);
    }

    // Every attachment is checked before the first one is copied, so a bad name in the last one
    // stops the send while the queues are still untouched.
    std::vector<PreparedAttachment> attachments;
    for (const std::string& file : message.attachFiles) {
        PreparedAttachment attachment{file, baseName(file), ""};
        if (std::optional<std::string> why = attachmentNameProblem(attachment.displayName)) {
            *problem = "the attachment name \"" + attachment.displayName + "\" " + *why;
            return false;
        }
        std::optional<platform::DateTime> stamp = platform::fileDateTime(file);
        if (!platform::fileExists(file) || !stamp) {
            *problem = "cannot read the attachment " + file;
            return false;
        }
        attachment.date = common::formatSmfDate(*stamp);
        attachments.push_back(attachment);
    }

    // What a send that was stopped left is removed first.
    removeStoppedSends(outDir, parcelDir);
    // Everything is written under work names first; then the parcels are put
    // in place, and the message that names them last.
    std::vector<std::unique_ptr<common::QueueFileWriter>> parcels;
    // Each writer stays open in the vector until all parcels and the message are written; only
    // then does the commit loop rename them.
    for (const PreparedAttachment& attachment : attachments) {
        parcels.push_back(std::make_unique<common::QueueFileWriter>());
        if (!writeParcel(attachment.source, parcelDir, *parcels.back(), problem)) {
            return false;
        }
        // The writer already knows the final name while the file still has its work name, so the
        // header can refer to the parcel before it is in place.
        draft.attachments.push_back(
            {parcels.back()->name(), attachment.displayName, attachment.date});
    }
    common::QueueFileWriter file;
    if (!file.create(asDirectory(outDir))) {
        *problem = "cannot create a message file in " + outDir;
        return false;
    }
    // The message file has to be created before the text is composed, because its name is part of
    // the generated identifier, as in "MHSIM-20240305070809-" followed by the name.
    const std::string name = file.name();
    draft.messageId =
        message.messageId.empty() ? "MHSIM-" + dateStamp(now) + "-" + name : message.messageId;
    // The whole message, parcel names included, is written before any parcel is committed;
    // removeStoppedSends depends on finding those names.
    if (!file.file().write(composeSmfMessage(draft))) {
        *problem = "cannot write the message file " + joinPath(outDir, name);
        return false;
    }
    stopPoint("mhsim-send-aside");
    // Holds only parcels already in place. The lambda captures it by reference, so removeParcels
    // sees the names that the loop below adds.
    std::vector<std::string> parcelNames;
    auto removeParcels = [&] {
        for (const std::string& parcel : parcelNames) {
            // After a failure: best effort.
            (void)platform::removeFile(joinPath(parcelDir, parcel));
        }
    };
    for (const auto& parcel : parcels) {
        // When the second of three parcels fails, only the first is in parcelNames and is taken
        // back.
        if (!parcel->commit()) {
            removeParcels();
            *problem = "cannot write the parcel " + joinPath(parcelDir, parcel->name());
            return false;
        }
        parcelNames.push_back(parcel->name());
    }
    stopPoint("mhsim-send-parcels");
    // This rename hands the message over. Until it succeeds, no message in the queue refers to the
    // parcels, so they can still be removed.
    if (!file.commit()) {
        removeParcels();
        *problem = "cannot write the message file " + joinPath(outDir, name);
        return false;
    }
    queued->messagePath = joinPath(outDir, name);
    queued->parcelNames = parcelNames;
    return true;
}

}  // namespace zv::sim
