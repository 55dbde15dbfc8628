// Address translation between the two sides: MHS address -> the cc:Mail name
// a cc:Mail user sees ("jsmith@SALES (John Smith) at MHSGATE", "Jones, Ann at
// ACCOUNTING"), cc:Mail address -> MHS address ("JONESA@SALES (Jones, Ann)" or
// the fallback "MAIL@<long name> {<cc:Mail address>}"), and the same-recipient
// test. All conversions of one message go through one TranslationContext
// holding that message's recipient lists and settings; it loads the mapping
// table once and remembers lookups, so a large message costs one table read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/addressing/mapping_table.h"

namespace zv::gateway::addressing {

struct TranslationSettings {
    std::string gatewayName;     // cc:Mail-Gateway-Name: the "at" name of MHS users in cc:Mail
    std::string postOfficeName;  // cc:Mail-Post-Office-Name: the gateway's own post office
    std::string longName;        // SMF71-Gateway-long-name, else the gateway's MHS name
    int smfVersion = 70;         // SMF-version clamped to 70..71
};

// Reads the four settings now (common/settings_file.h); `mhsGatewayName` (the
// gateway directory's name) stands in for an empty long name.
TranslationSettings readTranslationSettings(const std::string& mhsGatewayName);

// The message in hand: its settings, the PUBLIC directory that holds
// ZVCCMAIL.MAP and the host stores and tables, and its three recipient lists.
// The lists are the caller's and must outlive the context; they may change
// between calls (entries rewritten or removed), the context notices. Not
// shared between messages: lookups are remembered for the context's life.
class TranslationContext {
  public:
    TranslationContext(TranslationSettings settings, std::string publicDirectory,
                       const std::vector<std::string>& to, const std::vector<std::string>& copiesTo,
                       const std::vector<std::string>& sendTo);
    ~TranslationContext();
    TranslationContext(const TranslationContext&) = delete;
    TranslationContext& operator=(const TranslationContext&) = delete;

    const TranslationSettings& settings() const { return settings_; }
    const std::string& publicDirectory() const { return publicDirectory_; }
    const std::vector<std::string>& to() const { return *to_; }
    const std::vector<std::string>& copiesTo() const { return *copiesTo_; }
    const std::vector<std::string>& sendTo() const { return *sendTo_; }

    // ZVCCMAIL.MAP of the PUBLIC directory, read at the first use.
    const MappingTable& mappingTable();

    struct Caches;  // remembered parses, resolutions and list indexes
    Caches& caches() { return *caches_; }

  private:
    TranslationSettings settings_;
    std::string publicDirectory_;
    const std::vector<std::string>* to_;
    const std::vector<std::string>* copiesTo_;
    const std::vector<std::string>* sendTo_;
    std::unique_ptr<Caches> caches_;
};

// MHS address -> cc:Mail address. A Send-to: recipient names a cc:Mail user:
// its braced part as it is ("{MHS:...}" unwraps another MHS address, and
// `address` is rewritten to it), else "user at <post office>" through the
// mapping table, else the user alone. Any other address names an MHS user:
// "user@workgroup (Display Name) {braced} at <gateway name>".
std::string toCcMailAddress(TranslationContext& context, std::string& address);

// cc:Mail address -> MHS address: an MHS user addressed "... at <gateway
// name>" comes back as the text in front; a Send-to: recipient in cc:Mail
// style "user at wg" becomes "user @  wg"; otherwise the routed form
// "name@workgroup (display)" or the fallback "MAIL@<long name> {address}".
std::string toMhsAddress(TranslationContext& context, std::string_view ccMailAddress);

// Same text (case ignored), same parsed user, workgroup and braced part, or
// both resolving to the same user at the same post office.
bool sameRecipient(TranslationContext& context, std::string_view x, std::string_view y);
// sameRecipient against any entry of the list (one of the context's lists or
// another list of the message).
bool listHasRecipient(TranslationContext& context, const std::vector<std::string>& list,
                      std::string_view address);

}  // namespace zv::gateway::addressing
