// Delivery of the messages of an import file.
#include "sim/ccpo/message_import.h"

#include <cstdio>

#include "sim/ccpo/address_resolver.h"
#include "sim/ccpo/exit_codes.h"
#include "sim/ccpo/file_access.h"
#include "sim/ccpo/import_file.h"
#include "sim/ccpo/mail_date.h"
#include "sim/ccpo/text_rules.h"

namespace zv::sim {

namespace {

constexpr const char* kUndeliverableFile = "CCMAIL.UND";

const char* fieldName(RecipientField field) {
    return field == RecipientField::To ? "To:" : field == RecipientField::Cc ? "Cc:" : "Bcc:";
}

void addOnce(std::vector<std::string>& list, const std::string& name) {
    for (const std::string& present : list) {
        if (sameText(present, name)) {
            return;
        }
    }
    list.push_back(name);
}

}  // namespace

std::string fileItemName(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

int importMessages(UtilitySession& session, const std::string& responseFile) {
    const std::string& program = session.program;
    int error = 0;
    const auto content = readWholeFile(responseFile, &error);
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
    std::vector<StoredMessage> deliveries;
    std::string undeliverable;
    int unknownCount = 0;
    for (const ImportMessage& in : parse.messages) {
        StoredMessage message;
        message.sender = in.sender;
        const auto date = parseCcMailDate(in.dateText);
        message.date = date ? *date : platform::now();
        message.subject = in.subject;
        message.receiptRequested = in.receiptRequested;
        message.receiptId = in.receiptId;
        message.text = in.text;
        for (const ImportFileItem& item : in.files) {
            StoredFile file;
            const auto bytes = readWholeFile(item.path, &error);
            if (!bytes) {
                reportProblem(program, responseFile + ": the file item " + item.path +
                                           " cannot be read (" + dosErrorText(error) +
                                           "); nothing was delivered");
                return kExitBadInput;
            }
            file.name = fileItemName(item.path);
            file.content = *bytes;
            file.date = parseCcMailDate(item.dateText);
            if (!file.date) {
                file.date = platform::fileDateTime(item.path);
            }
            message.files.push_back(std::move(file));
        }
        for (const ImportRecipient& r : in.recipients) {
            StoredRecipient stored;
            stored.field = r.field;
            stored.shownOnly = r.shownOnly;
            stored.address = std::string(trimSpaces(r.address));
            if (!r.shownOnly) {
                if (const auto route = resolveAddress(session.data, r.address)) {
                    stored.route = route->kind;
                    stored.target = route->target;
                    stored.gatewayAddress = route->gatewayAddress;
                    addOnce(route->kind == RouteKind::User ? message.mailboxes : message.queues,
                            route->target);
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

    // The list of unknown recipients describes this run only.
    if (unknownCount > 0) {
        platform::DosFile file = platform::createFile(
            kUndeliverableFile, platform::Sharing::Exclusive, platform::Visibility::Normal, &error);
        if (!file.isOpen() || !file.write(undeliverable) || !file.flush() || !file.close()) {
            reportProblem(program, std::string("cannot write ") + kUndeliverableFile +
                                       "; nothing was delivered");
            return kExitFailure;
        }
    } else if (platform::fileExists(kUndeliverableFile)) {
        platform::removeFile(kUndeliverableFile);
    }

    int stored = 0;
    int delivered = 0;
    for (StoredMessage& message : deliveries) {
        if (message.mailboxes.empty() && message.queues.empty()) {
            continue;  // every recipient unknown
        }
        Failure failure;
        if (!storeNewMessage(session.directory, message, &failure)) {
            if (stored == 0 && unknownCount > 0) {
                platform::removeFile(kUndeliverableFile);  // nothing was delivered after all
            }
            reportProblem(program, failure.message + "; " + std::to_string(stored) + " of " +
                                       std::to_string(deliveries.size()) +
                                       " messages were delivered");
            return failure.exitCode;
        }
        ++stored;
        delivered += static_cast<int>(message.mailboxes.size() + message.queues.size());
    }
    std::printf("%s: %d message(s) delivered to %d mailbox(es) and queue(s)", program.c_str(),
                stored, delivered);
    if (unknownCount > 0) {
        std::printf(", %d unknown recipient(s) named in %s", unknownCount, kUndeliverableFile);
    }
    std::printf("\n");
    return kExitOk;
}

}  // namespace zv::sim
