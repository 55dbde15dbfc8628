// Reading CCMAIL.UND after an import and deciding what comes next. The
// order keeps every unknown recipient reported exactly once: the report is
// written whole into PUBLIC\, the journal then names it together with the
// recipients it covers, and only then is it queued in IN\.
#include "gateway/inbound/import_evaluation.h"

#include <unordered_map>

#include "common/line_reader.h"
#include "gateway/control/activity_log.h"
#include "gateway/inbound/delivery_journal.h"
#include "gateway/inbound/delivery_reports.h"
#include "platform/ascii_case.h"

namespace zv::gateway::inbound {
namespace {

bool containsIgnoreCase(const std::string& text, const std::string& part) {
    if (part.size() > text.size()) {
        return false;
    }
    std::string upper = platform::upperAscii(text);
    return upper.find(platform::upperAscii(part)) != std::string::npos;
}

// The recipients' cc:Mail forms are worked out once per evaluation and
// looked up by their upper-case text, so a message to thousands of
// recipients costs one translation per recipient, not one per name and
// recipient.
class Undeliverable {
  public:
    Undeliverable(InboundMessage& message, addressing::TranslationContext& translation)
        : message_(message) {
        indexFirst(translation, message.toList, firstTo_);
        indexFirst(translation, message.copiesToList, firstCopy_);
        std::vector<std::string>& sendTo = message.sendToList;
        removed_.assign(sendTo.size(), false);
        for (std::size_t i = 0; i < sendTo.size(); ++i) {
            sendTo_[formKey(translation, sendTo[i])].push_back(i);
        }
    }

    void add(const std::string& address) { message_.undeliverableList.push_back(address); }

    // One unknown name: the first To: or else Copies-to: entry of that cc:Mail
    // form is reported; every Send-to: entry of that form leaves the list.
    void markUnknown(const std::string& name) {
        names_.push_back(name);
        const std::string key = platform::upperAscii(name);
        bool found = reportFirst(firstTo_, message_.toList, key) ||
                     reportFirst(firstCopy_, message_.copiesToList, key);
        auto entries = sendTo_.find(key);
        if (entries == sendTo_.end()) {
            return;
        }
        for (std::size_t i : entries->second) {
            if (removed_[i]) {
                continue;
            }
            if (!found) {
                add(message_.sendToList[i]);
                found = true;
            }
            removed_[i] = true;
            removedAny_ = true;
        }
    }

    // Takes the marked entries out of the Send-to: list.
    void finish() {
        std::vector<std::string> left;
        for (std::size_t i = 0; i < message_.sendToList.size(); ++i) {
            if (!removed_[i]) {
                left.push_back(std::move(message_.sendToList[i]));
            }
        }
        message_.sendToList = std::move(left);
        removed_.assign(message_.sendToList.size(), false);
        sendTo_.clear();
    }

    bool removedAny() const { return removedAny_; }
    const std::vector<std::string>& names() const { return names_; }

  private:
    static std::string formKey(addressing::TranslationContext& translation, std::string& address) {
        return platform::upperAscii(addressing::toCcMailAddress(translation, address));
    }
    static void indexFirst(addressing::TranslationContext& translation,
                           std::vector<std::string>& list,
                           std::unordered_map<std::string, std::size_t>& first) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            first.emplace(formKey(translation, list[i]), i);
        }
    }
    bool reportFirst(const std::unordered_map<std::string, std::size_t>& first,
                     const std::vector<std::string>& list, const std::string& key) {
        auto entry = first.find(key);
        if (entry == first.end()) {
            return false;
        }
        add(list[entry->second]);
        return true;
    }

    InboundMessage& message_;
    std::unordered_map<std::string, std::size_t> firstTo_, firstCopy_;
    std::unordered_map<std::string, std::vector<std::size_t>> sendTo_;
    std::vector<bool> removed_;
    bool removedAny_ = false;
    std::vector<std::string> names_;  // the names CCMAIL.UND reported
};

void readUndeliverableFile(const std::string& path, Undeliverable& undeliverable) {
    platform::DosFile file = platform::openFile(path, platform::Access::Read);
    if (!file.isOpen()) {
        return;
    }
    common::LineReader reader(file);
    std::string previous;
    std::string line;
    while (reader.readLine(line)) {
        if (reportsUnknownRecipient(line)) {
            std::string name = nameBehindFirstWord(previous);
            if (!name.empty()) {
                undeliverable.markUnknown(name);
            }
        }
        previous = line;
    }
    undeliverable.finish();
    (void)file.close();                // only read: nothing to lose
    (void)platform::removeFile(path);  // the next import removes it before it runs
}

}  // namespace

bool reportsUnknownRecipient(const std::string& line) {
    return containsIgnoreCase(line, "Unknown message recipient") ||
           containsIgnoreCase(line, "Message recipient is unknown");
}

std::string nameBehindFirstWord(const std::string& line) {
    std::size_t p = line.find_first_not_of(' ');
    if (p == std::string::npos) {
        return {};
    }
    p = line.find(' ', p);
    if (p == std::string::npos) {
        return {};
    }
    p = line.find_first_not_of(' ', p);
    return p == std::string::npos ? std::string() : line.substr(p);
}

bool recordAndQueueReports(const control::RunContext& context, InboundMessage& message,
                           const std::vector<std::string>& reports) {
    DeliveryJournal& journal = message.journal;
    for (const std::string& name : reports) {
        journal.reports.emplace_back(name, reportStampOf(context, name));
    }
    if (!writeDeliveryJournal(context, message.fileName, journal)) {
        if (reports.empty()) {
            return true;  // nothing depends on it: a stop now may deliver again
        }
        for (const std::string& name : reports) {
            // Unqueued: removed at the next start.
            (void)platform::removeFile(context.publicDirectory() + name);
        }
        return false;
    }
    for (const std::string& name : reports) {
        if (!queuePendingReport(context, name)) {
            message.reportKept = true;
        }
    }
    return true;
}

EvaluationOutcome evaluateImport(const control::RunContext& context,
                                 addressing::TranslationContext& translation,
                                 InboundMessage& message, platform::DosFile& messageFile,
                                 int exitCode) {
    message.undeliverableList.clear();
    Undeliverable undeliverable(message, translation);
    const std::string path = context.publicDirectory() + "CCMAIL.UND";
    const bool listed = platform::fileExists(path);
    if (listed) {
        readUndeliverableFile(path, undeliverable);
    }
    if (exitCode != 0 && !listed) {
        return EvaluationOutcome::Failed;
    }

    // The journal's news: the names reported, and after a successful import
    // every recipient it did not name as delivered.
    DeliveryJournal before = message.journal;
    DeliveryJournal& journal = message.journal;
    journal.unknown.insert(journal.unknown.end(), undeliverable.names().begin(),
                           undeliverable.names().end());
    if (exitCode == 0) {
        for (std::string& address : message.sendToList) {
            journal.delivered.push_back(addressing::toCcMailAddress(translation, address));
        }
    }
    std::vector<std::string> reports;
    const bool someUnknown = !message.undeliverableList.empty();
    if (someUnknown && message.nonDeliveryReportWanted) {
        reports.push_back(writeNonDeliveryReport(context, message, messageFile));
    }
    const bool confirm = !someUnknown && exitCode == 0 && !message.sendToList.empty() &&
                         message.deliveryReportWanted && !journal.confirmed;
    if (confirm) {
        reports.push_back(writeDeliveryConfirmation(context, message));
        journal.confirmed = true;
    }
    message.undeliverableList.clear();
    bool stored = true;
    for (const std::string& name : reports) {
        stored = stored && !name.empty();
    }
    if (!stored) {
        for (const std::string& name : reports) {
            if (!name.empty()) {
                // Unqueued: removed at the next start.
                (void)platform::removeFile(context.publicDirectory() + name);
            }
        }
        // What was delivered is still worth keeping; the unknown names are
        // reported when the next import names them again.
        before.delivered = journal.delivered;
        journal = before;
        writeDeliveryJournal(context, message.fileName, journal);
        return EvaluationOutcome::NotSafe;
    }
    EvaluationOutcome outcome = EvaluationOutcome::Done;
    if (someUnknown && !message.sendToList.empty() && undeliverable.removedAny()) {
        outcome = EvaluationOutcome::ImportAgain;
    } else if (exitCode != 0 && !message.sendToList.empty()) {
        outcome = EvaluationOutcome::Failed;
    }
    // A message done with nothing to report leaves the queue next: a journal
    // would only be removed again, and a stop before that removal repeats the
    // delivery with or without one (the post office recognises the repeat).
    if (outcome == EvaluationOutcome::Done && reports.empty()) {
        return outcome;
    }
    if (!recordAndQueueReports(context, message, reports)) {
        journal = before;
        return EvaluationOutcome::NotSafe;
    }
    return outcome;
}

}  // namespace zv::gateway::inbound
