// Reading CCMAIL.UND after an import and deciding what comes next.
#include "gateway/inbound/import_evaluation.h"

#include "common/line_reader.h"
#include "common/path_rules.h"
#include "gateway/control/activity_log.h"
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

    void add(const std::string& address) {
        if (message_.undeliverableList.size() < kMaxAddresses) {
            message_.undeliverableList.push_back(address);
        } else {
            ++overflow_;
        }
    }

    // Every Send-to: recipient, for a failed import that named none.
    void addAllRecipients() {
        for (const std::string& address : message_.sendToList) {
            add(address);
        }
        removed_ = !message_.sendToList.empty();
        message_.sendToList.clear();
    }

    // One unknown name: the first To: or else Copies-to: entry of that cc:Mail
    // form is reported; every Send-to: entry of that form leaves the list.
    void markUnknown(const std::string& name) {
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
    std::size_t overflow() const { return overflow_; }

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
    std::size_t overflow_ = 0;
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

EvaluationOutcome evaluateImport(const control::RunContext& context,
                                 addressing::TranslationContext& translation,
                                 InboundMessage& message, platform::DosFile& messageFile,
                                 int exitCode) {
    message.undeliverableList.clear();
    Undeliverable undeliverable(message, translation);
    const std::string path = context.publicDirectory() + "CCMAIL.UND";
    if (!platform::fileExists(path)) {
        if (exitCode != 0) {
            undeliverable.addAllRecipients();
        }
    } else {
        readUndeliverableFile(path, undeliverable);
    }
    if (undeliverable.overflow() > 0) {
        control::logPrintf("More than %zu undeliverable recipients: %zu not listed in the report\n",
                           kMaxAddresses, undeliverable.overflow());
    }

    if (!message.undeliverableList.empty()) {
        if (message.nonDeliveryReportWanted) {
            writeNonDeliveryReport(context, message, messageFile);
        }
        message.undeliverableList.clear();
        return !message.sendToList.empty() && undeliverable.removedAny()
                   ? EvaluationOutcome::ImportAgain
                   : EvaluationOutcome::Done;
    }
    if (!message.sendToList.empty() && message.deliveryReportWanted) {
        writeDeliveryConfirmation(context, message);
    }
    return EvaluationOutcome::Done;
}

}  // namespace zv::gateway::inbound
