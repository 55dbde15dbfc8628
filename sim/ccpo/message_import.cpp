// Delivery of the messages of an import file.
#include "sim/ccpo/message_import.h"

#include <cstdio>

#include "common/whole_file.h"
#include "platform/ascii_case.h"
#include "sim/ccpo/address_resolver.h"
#include "sim/ccpo/exit_codes.h"
#include "sim/ccpo/file_access.h"
#include "sim/ccpo/import_file.h"
#include "sim/ccpo/mail_date.h"
#include "sim/ccpo/sha256.h"
#include "sim/ccpo/text_rules.h"
#include "sim/stop_point.h"

namespace zv::sim {

namespace {

// Turns a parsed import file into stored messages in three phases. The first reads each file item,
// resolves each recipient and collects the unknown ones in memory. The second writes the list of
// unknown recipients aside. The third stores the messages that have someone to reach and then puts
// the list in place. Repeats are recognised by comparing a digest of the message with those of
// messages stored earlier, so the expired ones are dropped from the store before that comparison
// starts.
constexpr const char* kUndeliverableFile = "CCMAIL.UND";

const char* fieldName(RecipientField field) {
    return field == RecipientField::To ? "To:" : field == RecipientField::Cc ? "Cc:" : "Bcc:";
}

// The messages of an earlier import of the same message, within the window.
std::vector<const StoredMessage*> earlierImports(const std::string& key,
                                                 const std::vector<StoredMessage>& stored,
                                                 const platform::DateTime& now) {
    // The result points into `stored`, so that vector must outlive it and stay unchanged.
    // importMessages keeps it const for the whole run.
    std::vector<const StoredMessage*> found;
    for (const StoredMessage& earlier : stored) {
        if (earlier.importKey == key && recentlyImported(earlier, now)) {
            found.push_back(&earlier);
        }
    }
    return found;
}

// True when an earlier import delivered to the recipient's user, or to the
// same address through the same gateway.
bool deliveredBefore(const std::vector<const StoredMessage*>& earlier, const StoredRecipient& r) {
    for (const StoredMessage* message : earlier) {
        for (const StoredRecipient& before : message->recipients) {
            // An address that was only shown reached nobody and so doesn't count. Recipients are
            // compared by where they resolved to, not by how they were written, so two spellings
            // of one user match. The caller asks only for a resolved recipient, so earlier ones
            // with route None never match.
            if (!before.shownOnly && before.route == r.route &&
                platform::equalsIgnoreCaseAscii(before.target, r.target) &&
                platform::equalsIgnoreCaseAscii(before.gatewayAddress, r.gatewayAddress)) {
                return true;
            }
        }
    }
    return false;
}

// Removes the kept messages that no mailbox or queue holds and whose import
// window has passed; the others are returned.
std::vector<StoredMessage> withoutExpired(const std::string& directory,
                                          std::vector<StoredMessage> messages,
                                          const platform::DateTime& now) {
    std::vector<StoredMessage> kept;
    for (StoredMessage& message : messages) {
        // Both conditions are needed: a held message is still waiting to be read or sent, and an
        // unheld one inside the window is the only record of whom its import reached. When removal
        // fails, the message is left out of the result all the same, as it is too old to match.
        if (!isHeld(message) && !recentlyImported(message, now)) {
            Failure failure;
            removeMessage(directory, message.id, &failure);  // a failure is tried again next time
            continue;
        }
        kept.push_back(std::move(message));
    }
    return kept;
}

}  // namespace

std::string importKeyOf(const ImportMessage& in, const std::vector<StoredFile>& files) {
    std::string data;
    // Each value is preceded by its length, so that values can't run into each other: "ab" and "c"
    // give "2:ab1:c", while "a" and "bc" give "1:a2:bc". An empty value still adds "0:", which
    // keeps the positions of the later ones fixed.
    auto add = [&](std::string_view value) {
        data += std::to_string(value.size());
        data += ':';
        data += value;
    };
    add(in.sender);
    add(in.dateText);
    add(in.subject);
    add(in.receiptRequested ? "RRQ" : "");
    add(in.receiptId);
    add(in.text);
    for (const StoredFile& file : files) {
        add(file.name);
        add(file.content);
    }
    return sha256Hex(data);
}

bool clearUndeliverableList() {
    // A missing file counts as success, and removal is then not attempted.
    return !platform::fileExists(kUndeliverableFile) || platform::removeFile(kUndeliverableFile);
}

std::string fileItemName(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/:");
    // Takes what follows the last backslash, slash or colon: "C:\OUT\A.DOC" and "C:A.DOC" both
    // give "A.DOC". A path ending in a separator gives an empty name.
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

int importMessages(UtilitySession& session, const std::string& responseFile) {
    const std::string& program = session.program;
    int error = 0;
    const auto content = common::readWholeFile(responseFile, platform::Sharing::DenyNone, &error);
    if (!content) {
        reportProblem(program,
                      "cannot read the import file " + responseFile + ": " + dosErrorText(error));
        return kExitBadInput;
    }
    const ImportFileParse parse = parseImportFile(*content);
    if (!parse.ok) {
        reportProblem(program, responseFile + " " + parse.error + "; nothing was delivered");
        return kExitBadInput;
    }

    // Everything is read and resolved before the first message is stored.
    const platform::DateTime now = platform::now();
    // Taken once, before anything is stored, so messages of this import file are compared with
    // earlier imports and not with each other. The same `now` serves for expiry, matching and the
    // import time written below, so a message kept here can't fall out of the window halfway
    // through.
    const std::vector<StoredMessage> earlierMessages =
        withoutExpired(session.directory, loadMessageHeads(session.directory), now);
    std::vector<StoredMessage> deliveries;
    int handled = 0;
    std::string undeliverable;
    int unknownCount = 0;
    for (const ImportMessage& in : parse.messages) {
        StoredMessage message;
        message.sender = in.sender;
        const auto date = parseCcMailDate(in.dateText);
        // A date that can't be parsed doesn't stop the import; the current time is used. The
        // import key is built from the date's text instead, so a repeat still matches although
        // this time differs.
        message.date = date ? *date : platform::now();
        message.subject = in.subject;
        message.receiptRequested = in.receiptRequested;
        message.receiptId = in.receiptId;
        message.text = in.text;
        for (const ImportFileItem& item : in.files) {
            StoredFile file;
            const auto bytes =
                common::readWholeFile(item.path, platform::Sharing::DenyNone, &error);
            // Returning here is harmless for the messages already prepared, as they exist only in
            // `deliveries` so far.
            if (!bytes) {
                reportProblem(program, responseFile + ": the file item " + item.path +
                                           " cannot be read (" + dosErrorText(error) +
                                           "); nothing was delivered");
                return kExitBadInput;
            }
            file.name = fileItemName(item.path);
            file.content = *bytes;
            file.date = parseCcMailDate(item.dateText);
            // The date given in the import file comes first; the date of the file on disk is used
            // only when that one is absent or can't be parsed.
            if (!file.date) {
                file.date = platform::fileDateTime(item.path);
            }
            message.files.push_back(std::move(file));
        }
        message.importKey = importKeyOf(in, message.files);
        message.importedAt = now;
        const auto earlier = earlierImports(message.importKey, earlierMessages, now);
        for (const ImportRecipient& r : in.recipients) {
            StoredRecipient stored;
            stored.field = r.field;
            stored.shownOnly = r.shownOnly;
            stored.address = std::string(trimSpaces(r.address));
            // An address that is only shown keeps route None: it is stored for display and is
            // neither resolved nor reported as unknown.
            if (!r.shownOnly) {
                if (const auto route = resolveAddress(session.data, r.address)) {
                    stored.route = route->kind;
                    stored.target = route->target;
                    stored.gatewayAddress = route->gatewayAddress;
                }
                if (stored.route != RouteKind::None && deliveredBefore(earlier, stored)) {
                    // Shown in this copy, not delivered by it.
                    ++handled;
                    // With its route cleared, the recipient gets no holder and no route line in
                    // the stored message, but its address stays among the recipients.
                    stored.route = RouteKind::None;
                    stored.target.clear();
                    stored.gatewayAddress.clear();
                } else if (stored.route != RouteKind::None) {
                    // Two recipients that resolve to the same user or gateway share one holder,
                    // though each keeps its own route.
                    addHolder(message, stored.route, stored.target);
                } else {
                    undeliverable += std::string(fieldName(r.field)) + " " + r.address + "\r\n";
                    undeliverable += "        Unknown message recipient\r\n";
                    ++unknownCount;
                }
            }
            message.recipients.push_back(std::move(stored));
        }
        deliveries.push_back(std::move(message));
    }

    StagedFile undeliverableFile;
    // Written before the first delivery, so that a full disk is noticed while nothing has been
    // stored yet. The target name isn't touched until replaceTarget.
    if (const platform::DosResult written =
            unknownCount > 0 ? undeliverableFile.write(kUndeliverableFile, undeliverable)
                             : platform::DosResult();
        !written) {
        reportProblem(program, std::string("cannot write ") + kUndeliverableFile + ": " +
                                   dosErrorText(written.error()) + "; nothing was delivered");
        return kExitFailure;
    }

    int storedCount = 0;
    int delivered = 0;
    for (StoredMessage& message : deliveries) {
        // True when each recipient was unknown, only shown or already reached by an earlier
        // import.
        if (!isHeld(message)) {
            continue;  // no recipient left to reach
        }
        Failure failure;
        // Messages stored before the failing one stay delivered. A repeat within the window finds
        // them by their import key and skips the recipients they reached.
        if (!storeNewMessage(session.directory, message, &failure)) {
            // No CCMAIL.UND: the repeat of this import names the unknown recipients.
            reportProblem(program, failure.message + "; " + std::to_string(storedCount) + " of " +
                                       std::to_string(deliveries.size()) +
                                       " messages were delivered");
            return failure.exitCode;
        }
        ++storedCount;
        // Counts holders, not recipients: one user and two addresses behind the same gateway add 1
        // + 1 = 2.
        delivered += static_cast<int>(message.mailboxes.size() + message.queues.size());
    }
    stopPoint("ccpo-import-delivered");
    // Nothing is taken back when this fails, as the messages are already in the store; the report
    // therefore says how many were delivered.
    if (const platform::DosResult replaced =
            unknownCount > 0 ? undeliverableFile.replaceTarget() : platform::DosResult();
        !replaced) {
        reportProblem(program, std::string("cannot put ") + kUndeliverableFile +
                                   " in place: " + dosErrorText(replaced.error()) + "; " +
                                   std::to_string(storedCount) + " message(s) were delivered");
        return kExitFailure;
    }
    std::printf("%s: %d message(s) delivered to %d mailbox(es) and queue(s)", program.c_str(),
                storedCount, delivered);
    if (handled > 0) {
        std::printf(", %d recipient(s) handled by an earlier import of the same message", handled);
    }
    if (unknownCount > 0) {
        std::printf(", %d unknown recipient(s) named in %s", unknownCount, kUndeliverableFile);
    }
    std::printf("\n");
    return kExitOk;
}

}  // namespace zv::sim
