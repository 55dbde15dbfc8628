// One message of the post office as its store keeps it: a file per message
// holding the header, the recipients with where each one was delivered, the
// mailboxes and gateway queues that still hold it, the text and the files:
//
//   ccpo message 1
//   From: jsmith@sales (John Smith) at MHSGATE
//   Date: 2026-12-22 14:34
//   Subject: Hello
//   Receipt: <id>            (only when a receipt was asked for)
//   Import: KEY DATE         (for an imported message: its import key and when)
//   To: Jones, Ann           (also *To:, Cc:, *Cc:, Bcc:)
//    User: Jones, Ann        (or " Gateway: MHSGATE jsmith@SALES"; none: not delivered)
//   Mailbox: Jones, Ann
//   Queue: MHSGATE
//   Text: LENGTH             (then LENGTH bytes and a line end)
//   File: LENGTH             (then "Name: ...", "Date: ...", LENGTH bytes and a line end)
//   End
//
// Being one file, a message reaches all its holders at once or none.
//
// An imported message that no mailbox or queue holds any more is kept for
// the ten minutes in which a repeat of its import is recognised, so that a
// repeat never reaches again the users or queues the first reached.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "sim/ccpo/import_file.h"

namespace zv::sim {

enum class RouteKind { None, User, Gateway };

struct StoredRecipient {
    RecipientField field = RecipientField::To;
    bool shownOnly = false;
    std::string address;  // as the sender wrote it
    RouteKind route = RouteKind::None;
    std::string target;          // user name or gateway name
    std::string gatewayAddress;  // for a gateway route: the address on its side
};

struct StoredFile {
    std::string name;
    std::optional<platform::DateTime> date;
    std::string content;
};

struct StoredMessage {
    std::string id;  // the store's file name; not part of the text
    std::string sender;
    platform::DateTime date;
    std::string subject;
    bool receiptRequested = false;
    std::string receiptId;
    std::vector<StoredRecipient> recipients;
    std::vector<std::string> mailboxes;  // users whose mailbox holds it
    std::vector<std::string> queues;     // gateways it still waits for
    std::string text;
    std::vector<StoredFile> files;
    // For an imported message: a digest of what the import file said of it
    // (everything but the recipients), and when it was imported.
    std::string importKey;
    platform::DateTime importedAt;
};

// The first line of every message file.
inline constexpr std::string_view kMessageMagic = "ccpo message 1";

// The time within which an import of the same message is the same import again.
inline constexpr long long kReimportMinutes = 10;

// True for an imported message whose import lies within kReimportMinutes of `now`.
bool recentlyImported(const StoredMessage& message, const platform::DateTime& now);

// True when a mailbox or a gateway queue holds the message.
inline bool isHeld(const StoredMessage& message) {
    return !message.mailboxes.empty() || !message.queues.empty();
}

// Puts the message in the user's mailbox (route User) or else the gateway's
// queue, unless it is there already (ASCII case ignored).
void addHolder(StoredMessage& message, RouteKind route, const std::string& target);

std::string serializeMessage(const StoredMessage& message);
std::optional<StoredMessage> parseMessage(std::string_view text, std::string* error);
// Only the lines before the text (sender, date, subject, import key,
// recipients, mailboxes and queues), from the start of a message file that
// reaches at least its "Text:" line; text and files stay empty.
std::optional<StoredMessage> parseMessageHead(std::string_view text, std::string* error);

}  // namespace zv::sim
