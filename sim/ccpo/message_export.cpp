// Export of one waiting message with its files.
#include "sim/ccpo/message_export.h"

#include <cstdio>

#include "common/fixed_text.h"
#include "platform/ascii_case.h"
#include "platform/drives.h"
#include "sim/ccpo/detach_journal.h"
#include "sim/ccpo/exit_codes.h"
#include "sim/ccpo/export_file.h"
#include "sim/ccpo/file_access.h"
#include "sim/ccpo/mail_date.h"
#include "sim/ccpo/sha256.h"
#include "sim/ccpo/text_rules.h"
#include "sim/stop_point.h"

namespace zv::sim {

namespace {

constexpr std::size_t kMaxDetachedName = 64;

// Turns a stored message into what one gateway is shown. A recipient is delivered only if it is
// routed to this gateway and not marked as shown only; the rest are listed for information.
ExportMessage exportView(const StoredMessage& stored, const std::string& gateway) {
    ExportMessage out;
    out.sender = stored.sender;
    out.dateText = formatCcMailDate(stored.date);
    out.subject = stored.subject;
    out.receiptRequested = stored.receiptRequested;
    out.text = stored.text;
    std::vector<std::string> delivered;  // each address is delivered once
    for (const StoredRecipient& r : stored.recipients) {
        const bool ours = !r.shownOnly && r.route == RouteKind::Gateway &&
                          platform::equalsIgnoreCaseAscii(r.target, gateway);
        // Rebuilt from the route in the form "address at gateway", while recipients of others keep
        // their stored address.
        const std::string address = ours ? r.gatewayAddress + " at " + r.target : r.address;
        // A repeat of an address already delivered is passed on as not delivered: a second To or
        // Cc gets a star, a second Bcc is left out by formatExportFile().
        const bool again = holdsName(delivered, address);
        if (ours && !again) {
            delivered.push_back(address);
        }
        out.recipients.push_back({r.field, ours && !again, address});
    }
    return out;
}

std::string fileItemNameOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

void removeAll(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        (void)platform::removeFile(path);  // after a failure: best effort
    }
}

}  // namespace

// Makes a name fit for the directory and for the "File item:" line, where a space would end it:
// "my file?.txt" becomes "my_file_.txt". Bytes from 0x80 up are kept. An empty name or one of dots
// only becomes "FILE".
std::string detachableName(const std::string& name) {
    std::string result;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool bad = byte <= 0x20 || byte == 0x7f || c == '\\' || c == '/' || c == ':' ||
                         c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
        result += bad ? '_' : c;
    }
    if (result.find_first_not_of('.') == std::string::npos) {
        return "FILE";
    }
    // The extension survives the cut if it has at most ten characters with its dot. For ".txt" the
    // stem gets 64 - 4 = 60; a longer ending is cut like the rest.
    if (result.size() > kMaxDetachedName) {
        const std::size_t dot = result.rfind('.');
        const std::string extension =
            dot != std::string::npos && result.size() - dot <= 10 ? result.substr(dot) : "";
        result = common::cutToWidth(result, kMaxDetachedName - extension.size()) + extension;
    }
    return result;
}

// The number goes before the extension so that the type stays visible: "A.TXT" with 2 gives
// "A~2.TXT". Without a dot, or with the only dot in front, it goes to the end: "README~2",
// ".profile~2".
std::string variantName(const std::string& name, int n) {
    const std::size_t dot = name.rfind('.');
    const std::string suffix = "~" + std::to_string(n);
    if (dot == std::string::npos || dot == 0) {
        return name + suffix;
    }
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// Everything is first written aside: the files, the response and the changed message. Then the
// files get their names, the response follows, and last the message leaves the queue. A failure
// before the renames leaves the work files to the StagedFile destructors; a later one takes back
// what was already handed over.
int exportOneMessage(UtilitySession& session, const std::string& responseFile, bool detachFiles) {
    const std::string& program = session.program;
    // Comes before names are chosen, because a file left by the stopped export would make usable()
    // refuse its name.
    if (const int removed = settleStoppedExport(session.directory)) {
        std::printf("%s: %d file(s) detached by an export that was stopped removed\n",
                    program.c_str(), removed);
    }
    // A message damaged past its head is left alone (and named) like any other.
    std::optional<StoredMessage> oldest;
    for (const StoredMessage& head : loadMessageHeads(session.directory)) {
        if (holdsName(head.queues, session.gateway) &&
            (oldest = loadMessage(session.directory, head.id))) {
            break;
        }
    }
    StoredMessage* waiting = oldest ? &*oldest : nullptr;
    if (waiting == nullptr) {
        // An empty response replaces that of an earlier export, which the caller could otherwise
        // take for a new message. No mail is a success.
        if (const platform::DosResult written = replaceWholeFile(responseFile, ""); !written) {
            reportProblem(program,
                          "cannot write " + responseFile + ": " + dosErrorText(written.error()));
            return kExitFailure;
        }
        std::printf("%s: no message waiting for %s\n", program.c_str(), session.gateway.c_str());
        return kExitOk;
    }
    // Checked before anything is written for this message, so it stays queued just as it was.
    if (!waiting->files.empty() && !detachFiles) {
        reportProblem(program, "the waiting message carries files; export it with FILES/DETACH");
        return kExitUsage;
    }

    ExportMessage out = exportView(*waiting, session.gateway);
    // The response file's name is never a detached file's, nor is a work file's.
    const std::string responseName = fileItemNameOf(responseFile);
    auto usable = [&](const std::string& name, const std::vector<StagedFile>& taken) {
        if (platform::equalsIgnoreCaseAscii(name, responseName) ||
            platform::matchesDosPattern(name, kWorkFilePattern) || platform::pathExists(name)) {
            return false;
        }
        // Staged files do not exist under their final names yet, so pathExists() cannot see them;
        // two files of one message with the same name are told apart here.
        for (const StagedFile& file : taken) {
            if (platform::equalsIgnoreCaseAscii(file.target(), name)) {
                return false;
            }
        }
        return true;
    };
    std::vector<StagedFile> detached;
    for (const StoredFile& file : waiting->files) {
        const std::string base = detachableName(file.name);
        std::string name = base;
        // Tries the plain name, then ~1 to ~999: a second "A.TXT" becomes "A~1.TXT". The loop also
        // ends when all are taken, so usable() is asked once more below before the write.
        for (int n = 1; n <= 999 && !usable(name, detached); ++n) {
            name = variantName(base, n);
        }
        StagedFile staged;
        const platform::DosResult written =
            usable(name, detached) ? staged.write(name, file.content)
                                   : platform::DosResult::failed(platform::kDosFileExists);
        if (!written) {
            reportProblem(program, "cannot detach the file " + name + ": " +
                                       dosErrorText(written.error()) +
                                       "; the message stays queued");
            return kExitFailure;
        }
        const platform::DateTime when = file.date ? *file.date : waiting->date;
        (void)platform::setFileDateTime(staged.workPath(), when);  // the listed date is what counts
        out.files.push_back({name, formatCcMailDate(when)});
        detached.push_back(std::move(staged));
    }
    // Written after the files, because it lists the names they finally got.
    StagedFile response;
    if (const platform::DosResult written = response.write(responseFile, formatExportFile(out));
        !written) {
        reportProblem(program, "cannot write " + responseFile + ": " +
                                   dosErrorText(written.error()) + "; the message stays queued");
        return kExitFailure;
    }
    // Changed on a copy that loses only this gateway's queue; the message stays waiting for the
    // other gateways it is queued for.
    StoredMessage taken = *waiting;
    std::erase_if(taken.queues, [&](const std::string& queue) {
        return platform::equalsIgnoreCaseAscii(queue, session.gateway);
    });
    Failure failure;
    MessageChange change;
    if (!prepareMessageUpdate(session.directory, taken, change, &failure)) {
        reportProblem(program, failure.message + "; the message stays queued");
        return failure.exitCode;
    }
    // The files about to be handed over are recorded first, so that the next
    // export can remove them should this one stop half-way.
    if (!detached.empty()) {
        DetachRecord record;
        record.responsePath = platform::hostPath(responseFile).value_or(responseFile);
        for (std::size_t i = 0; i < detached.size(); ++i) {
            const std::string& name = detached[i].target();
            // The index fits both lists, since the loop above staged exactly one file per stored
            // file, in the same order.
            record.files.push_back(
                {sha256Hex(waiting->files[i].content), platform::hostPath(name).value_or(name)});
        }
        if (const platform::DosResult written = writeDetachRecord(session.directory, record);
            !written) {
            reportProblem(program, "cannot write the record of the detached files: " +
                                       dosErrorText(written.error()) +
                                       "; the message stays queued");
            return kExitFailure;
        }
    }
    stopPoint("ccpo-export-aside");

    std::vector<std::string> handed;
    // Removes only files that already have their final name; those still aside go with their
    // StagedFile. The record goes last, when it has nothing left to account for.
    auto takeBack = [&] {
        removeAll(handed);
        removeDetachRecord(session.directory);
    };
    for (StagedFile& file : detached) {
        // Published, not replaced: a file that appeared under this name since usable() looked
        // makes the export fail instead of being overwritten.
        if (const platform::DosResult published = file.publishTarget(); !published) {
            takeBack();
            reportProblem(program, "cannot detach the file " + file.target() + ": " +
                                       dosErrorText(published.error()) +
                                       "; the message stays queued");
            return kExitFailure;
        }
        // Noted only after success, so takeBack() does not remove a file that someone else put
        // there.
        handed.push_back(file.target());
    }
    stopPoint("ccpo-export-detached");
    // The response comes after all the files it names, so whoever finds the new response finds
    // them complete. An older response is replaced in this step.
    if (const platform::DosResult replaced = response.replaceTarget(); !replaced) {
        takeBack();
        reportProblem(program, "cannot write " + responseFile + ": " +
                                   dosErrorText(replaced.error()) + "; the message stays queued");
        return kExitFailure;
    }
    stopPoint("ccpo-export-handed");
    // The last step that can fail. Until it succeeds the message is still queued, so a stop before
    // it leads to another export, not to lost mail.
    if (!commitMessageChange(change, &failure)) {
        // Not off the queue: take back what was handed over, so it is not sent twice.
        takeBack();
        (void)platform::removeFile(responseFile);  // after a failure: best effort
        reportProblem(program, failure.message + "; the message stays queued");
        return failure.exitCode;
    }
    // Kept until the message is off the queue; from then on the files belong to the caller and
    // must no longer be removed as leftovers.
    removeDetachRecord(session.directory);
    std::printf("%s: message %s exported for %s with %zu file(s)\n", program.c_str(),
                waiting->id.c_str(), session.gateway.c_str(), detached.size());
    return kExitOk;
}

}  // namespace zv::sim
