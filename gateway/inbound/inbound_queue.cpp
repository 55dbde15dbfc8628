// The inbound phase: the files without extension in OUT\, in directory
// order. Each is opened exclusively (a file MHS is still writing is skipped),
// read, classified by its first Send-to: user, and either handed to
// directory synchronisation, parked until the sync window, or imported into
// cc:Mail; a message leaves the queue only once it is handled. A handled
// message loses its parcels' second names first, then its file, then its
// journal and last its parcels, so a stop at any point leaves no second name
// whose message is gone.
#include "gateway/inbound/inbound_queue.h"

#include "common/settings_file.h"
#include "gateway/addressing/mhs_address.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "gateway/dirsync/host_exchange.h"
#include "gateway/dirsync/parked_messages.h"
#include "gateway/dirsync/smf71_update.h"
#include "gateway/inbound/delivery_journal.h"
#include "gateway/inbound/inbound_cleanup.h"
#include "gateway/inbound/inbound_import.h"
#include "gateway/inbound/inbound_message.h"
#include "gateway/inbound/large_body.h"
#include "gateway/inbound/parcel_links.h"
#include "gateway/inbound/smf_reader.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {
namespace {

enum class NextStep { NextFile, StopScan };

enum class DirectoryKind { None, HostDirectory, Smf71Update };

DirectoryKind classify(const InboundMessage& message) {
    if (message.sendToList.empty()) {
        return DirectoryKind::None;
    }
    std::string user = addressing::splitUserWorkgroup(message.sendToList.front()).user;
    if (platform::equalsIgnoreCaseAscii(user, "-POST-")) {
        return DirectoryKind::HostDirectory;
    }
    if (platform::equalsIgnoreCaseAscii(user, "NME-CMP-")) {
        return DirectoryKind::Smf71Update;
    }
    return DirectoryKind::None;
}

// The subject's text behind a leading phrase, leading spaces skipped.
std::string subjectRest(const std::string& subject, const std::string& phrase) {
    std::size_t p = phrase.size();
    while (p < subject.size() && subject[p] == ' ') {
        ++p;
    }
    return subject.substr(std::min(p, subject.size()));
}

// The first attachment as the message names it: when that name was refused,
// directory synchronisation refuses the message rather than take another.
std::string firstParcel(const InboundMessage& message) {
    return message.firstParcelName;
}

dirsync::DirectoryResult applyDirectoryMessage(control::RunContext& context,
                                               const InboundMessage& message, DirectoryKind kind) {
    if (kind == DirectoryKind::Smf71Update) {
        control::logMessage("Processing SMF-71 Directory Update...\n");
        return dirsync::applySmf71Update(context, firstParcel(message));
    }
    const std::string& subject = message.subject;
    if (platform::startsWithIgnoreCaseAscii(subject, "Directory for Host")) {
        return dirsync::receiveHostDirectory(context, firstParcel(message),
                                             subjectRest(subject, "Directory for Host"));
    }
    if (platform::startsWithIgnoreCaseAscii(subject, "Send Directory for Host")) {
        std::string host = addressing::splitUserWorkgroup(message.from).workgroup;
        return dirsync::sendTableToHost(context, subjectRest(subject, "Send Directory for Host"),
                                        host);
    }
    return dirsync::DirectoryResult::Done;  // any other message to -POST- is dropped
}

void handleDirectoryMessage(control::RunContext& context, InboundMessage& message,
                            platform::DosFile& file, DirectoryKind kind) {
    const std::string path = context.outDirectory() + message.fileName;
    if (!context.inWindow) {
        (void)file.close();  // the message file is only read
        dirsync::parkDirectoryMessage(context, message.fileName);
        control::logMessage("----------\n");
        return;
    }
    dirsync::DirectoryResult result = applyDirectoryMessage(context, message, kind);
    (void)file.close();  // the message file is only read
    if (result == dirsync::DirectoryResult::NotHandled) {
        control::logPrintf("Directory message %s stays queued: it cannot be applied yet\n",
                           message.fileName.c_str());
    } else {
        retireHandledMessage(context, message);
    }
    control::logMessage("----------\n");
}

// Deletes what the handled message leaves behind: the parcels' second
// names, the message, its journal, MESSAGE.TXT and its parcels (the import
// has removed INPUT.DAT).
void removeHandledMessage(control::RunContext& context, InboundMessage& message,
                          platform::DosFile& file) {
    (void)file.close();  // the message file is only read
    removeParcelLinks(context, message);
    retireHandledMessage(context, message);
}

// A message with neither recipient nor sender is kept, out of the queue,
// under its name with ".BAD" for the administrator to look at.
void setMessageAside(control::RunContext& context, InboundMessage& message,
                     platform::DosFile& file) {
    (void)file.close();  // the message file is only read
    removeParcelLinks(context, message);
    const std::string path = context.outDirectory() + message.fileName;
    if (const platform::DosResult renamed = platform::renameFile(path, path + ".BAD"); !renamed) {
        control::logPrintf("Error renaming %s (DOS error %d)\n", path.c_str(), renamed.error());
    }
}

NextStep handleMessageFile(control::RunContext& context, const std::string& name,
                           InboundMessage& message) {
    const std::string path = context.outDirectory() + name;
    platform::DosFile file =
        platform::openFile(path, platform::Access::Read, platform::Sharing::Exclusive);
    if (!file.isOpen()) {
        return NextStep::NextFile;
    }
    message.fileName = name;
    ReadOutcome read = readInboundMessage(file, message);
    if (read == ReadOutcome::Empty) {
        return NextStep::NextFile;
    }
    if (read == ReadOutcome::HeaderTooLarge) {
        ImportOutcome outcome = returnOversizedMessage(context, message, file);
        if (outcome == ImportOutcome::Handled) {
            removeHandledMessage(context, message, file);
        } else if (outcome == ImportOutcome::SetAside) {
            setMessageAside(context, message, file);
        }
        return NextStep::NextFile;
    }
    DirectoryKind kind = classify(message);
    if (kind != DirectoryKind::None) {
        handleDirectoryMessage(context, message, file, kind);
        return NextStep::NextFile;
    }
    if (!linkParcelsToDisplayNames(context, message)) {
        removeParcelLinks(context, message);
        control::logPrintf("Message %s stays queued: its attachments cannot get their names\n",
                           message.fileName.c_str());
        control::noteWorkLeftUndone();
        return NextStep::NextFile;
    }
    ImportOutcome outcome = importInboundMessage(context, message, file);
    switch (outcome) {
        case ImportOutcome::Handled:
            removeHandledMessage(context, message, file);
            return NextStep::NextFile;
        case ImportOutcome::SetAside:
            setMessageAside(context, message, file);
            return NextStep::NextFile;
        case ImportOutcome::Keep:
        case ImportOutcome::KeepAndStop:
            break;
    }
    removeParcelLinks(context, message);
    return outcome == ImportOutcome::KeepAndStop ? NextStep::StopScan : NextStep::NextFile;
}

}  // namespace

void scanInboundQueue(control::RunContext& context) {
    platform::FileSearch search;
    if (!search.first(context.outDirectory() + "*.")) {
        return;
    }
    InboundMessage message;
    do {
        NextStep step = NextStep::NextFile;
        {
            const common::SettingsSpan oneMessage;
            step = handleMessageFile(context, search.entry().name, message);
        }
        // What is logged of a message done with is on disk before the next one.
        control::flushLog();
        message.clear();
        if (step == NextStep::StopScan) {
            break;
        }
        // A message file removed since the search began fails to open and is passed over.
    } while (search.nextListed());
}

}  // namespace zv::gateway::inbound
