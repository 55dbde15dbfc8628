// Reading CCMAIL.UND after an import and deciding what comes next. The
// order keeps every unknown recipient reported exactly once: the report is
// written whole into PUBLIC\, the journal then names it together with the
// recipients it covers, and only then is it queued in IN\.
#include "gateway/inbound/import_evaluation.h"

#include "common/line_reader.h"
#include "common/path_rules.h"
#include "gateway/control/activity_log.h"
#include "gateway/inbound/delivery_journal.h"
#include "gateway/inbound/delivery_reports.h"

namespace zv::gateway::inbound {
namespace {

bool containsIgnoreCase(const std::string& text, const std::string& part) {
    if (part.size() > text.size()) {
        return false;
    }
    std::string upper = common::toUpperAscii(text);
    return upper.find(common::toUpperAscii(part)) != std::string::npos;
}

class Undeliverable {
  public:
    Undeliverable(InboundMessage& message, addressing::TranslationContext& translation)
        : message_(message), translation_(translation) {}

    void add(const std::string& address) { message_.undeliverableList.push_back(address); }

    // One unknown name: the first To: or else Copies-to: entry of that cc:Mail
    // form is reported; every Send-to: entry of that form leaves the list.
    void markUnknown(const std::string& name) {
        names_.push_back(name);
        bool found = reportFirst(message_.toList, name) || reportFirst(message_.copiesToList, name);
        std::vector<std::string>& sendTo = message_.sendToList;
        for (std::size_t i = 0; i < sendTo.size();) {
            if (!hasForm(sendTo[i], name)) {
                ++i;
                continue;
            }
            if (!found) {
                add(sendTo[i]);
                found = true;
            }
            sendTo.erase(sendTo.begin() + static_cast<std::ptrdiff_t>(i));
            removed_ = true;
        }
    }

    bool removedAny() const { return removed_; }
    const std::vector<std::string>& names() const { return names_; }

  private:
    bool hasForm(std::string& address, const std::string& name) {
        return common::equalsIgnoreCase(addressing::toCcMailAddress(translation_, address), name);
    }
    bool reportFirst(std::vector<std::string>& list, const std::string& name) {
        for (std::string& address : list) {
            if (hasForm(address, name)) {
                add(address);
                return true;
            }
        }
        return false;
    }

    InboundMessage& message_;
    addressing::TranslationContext& translation_;
    bool removed_ = false;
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
    file.close();
    platform::removeFile(path);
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
    journal.reports.insert(journal.reports.end(), reports.begin(), reports.end());
    if (!writeDeliveryJournal(context, message.fileName, journal)) {
        if (reports.empty()) {
            return true;  // nothing depends on it: a stop now may deliver again
        }
        for (const std::string& name : reports) {
            platform::removeFile(context.publicDirectory() + name);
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
                platform::removeFile(context.publicDirectory() + name);
            }
        }
        // What was delivered is still worth keeping; the unknown names are
        // reported when the next import names them again.
        before.delivered = journal.delivered;
        journal = before;
        writeDeliveryJournal(context, message.fileName, journal);
        return EvaluationOutcome::NotSafe;
    }
    if (!recordAndQueueReports(context, message, reports)) {
        journal = before;
        return EvaluationOutcome::NotSafe;
    }

    if (someUnknown && !message.sendToList.empty() && undeliverable.removedAny()) {
        return EvaluationOutcome::ImportAgain;
    }
    if (exitCode != 0 && !message.sendToList.empty()) {
        return EvaluationOutcome::Failed;
    }
    return EvaluationOutcome::Done;
}

}  // namespace zv::gateway::inbound
