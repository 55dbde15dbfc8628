// Address translation for the message in hand. Same-recipient tests are
// answered from per-list indexes: two addresses are the same recipient when
// their folded texts, their folded (user, workgroup, braced) parts or their
// folded resolved (user, post office) agree, so each list keeps one set per
// key, rebuilt whenever the list's entries change. Resolutions through the
// mapping table are remembered for the context's life.
#include "gateway/addressing/address_translation.h"

#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "common/settings_registry.h"
#include "gateway/addressing/mhs_address.h"
#include "gateway/addressing/name_forms.h"
#include "platform/ascii_case.h"

namespace zv::gateway::addressing {

namespace {

// Outcome of one resolvePostOffice call. A miss is kept as well, with found false, the user as
// given and an empty post office, so a name that matches no row is looked up once per context.
struct Resolution {
    bool found = false;
    std::string user;  // the user as resolved (possibly its cc:Mail spelling)
    std::string postOffice;
};

// What the same-recipient test needs of one address text, worked out once.
struct AddressKeys {
    MhsAddress address;
    std::string text;   // folded text
    std::string parts;  // folded user, workgroup and braced part
};

// The sets answer for the entries in snapshot and are discarded together with it. The resolved set
// is filled later than the others, at the first query that texts and parts cannot answer, because
// it may open host stores and tables.
struct ListIndex {
    bool built = false;
    std::vector<std::string> snapshot;  // the entries the sets were built from
    std::unordered_set<std::string> texts;
    std::unordered_set<std::string> parts;
    bool resolvedBuilt = false;
    std::unordered_set<std::string> resolved;
};

std::string_view untilZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// The zero bytes keep the fields apart: user "ab" with workgroup "c" and user "a" with workgroup
// "bc" would otherwise share the key "abc". The comment is left out, so a different display name
// does not make a different recipient.
std::string partsKey(const MhsAddress& address) {
    std::string key = platform::lowerAscii(address.user);
    key += '\0';
    key += platform::lowerAscii(address.workgroup);
    key += '\0';
    key += platform::lowerAscii(address.braced);
    return key;
}

// Two addresses that resolve alike are the same recipient only when their
// braced parts agree too: "MAIL@GATE {Jones, Ann}" and "MAIL@GATE {Nobody}"
// resolve through the same mapping row but name different cc:Mail users.
std::string resolvedKey(const Resolution& resolution, const MhsAddress& address) {
    return platform::lowerAscii(resolution.user) + '\0' +
           platform::lowerAscii(resolution.postOffice) + '\0' +
           platform::lowerAscii(address.braced);
}

void trimTrailingSpaces(std::string& text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
}

}  // namespace

// The helpers hand out references into these maps and go on adding entries. That works because map
// and unordered_map keep references to their elements valid on insertion; a container that moves
// its elements would break the callers.
struct TranslationContext::Caches {
    std::optional<MappingTable> mapping;
    MissingHostFiles missingHostFiles;                        // for this message's look-ups
    std::unordered_map<std::string, Resolution> resolutions;  // by user '\0' name
    std::unordered_map<std::string, AddressKeys> addresses;   // by address text
    std::map<const std::vector<std::string>*, ListIndex> lists;
};

namespace {

const Resolution& resolveCached(TranslationContext& context, const MhsAddress& address) {
    TranslationContext::Caches& caches = context.caches();
    std::string key = address.user + '\0' + address.workgroup;
    auto it = caches.resolutions.find(key);
    if (it != caches.resolutions.end()) {
        return it->second;
    }
    Resolution resolution;
    // resolvePostOffice may overwrite the user it is given, so it works on this copy and the
    // parsed address stays as it was.
    resolution.user = address.user;
    std::optional<std::string> postOffice = resolvePostOffice(
        context.mappingTable(), resolution.user, address.workgroup, &caches.missingHostFiles);
    if (postOffice) {
        resolution.found = true;
        resolution.postOffice = *postOffice;
    } else {
        resolution.user = address.user;
    }
    return caches.resolutions.emplace(std::move(key), std::move(resolution)).first->second;
}

const AddressKeys& keysFor(TranslationContext& context, std::string_view text) {
    text = untilZero(text);
    auto& addresses = context.caches().addresses;
    auto it = addresses.find(std::string(text));
    if (it != addresses.end()) {
        return it->second;
    }
    AddressKeys keys;
    keys.address = parseMhsAddress(text);
    keys.text = platform::lowerAscii(text);
    keys.parts = partsKey(keys.address);
    return addresses.emplace(std::string(text), std::move(keys)).first->second;
}

ListIndex& indexFor(TranslationContext& context, const std::vector<std::string>& list) {
    ListIndex& index = context.caches().lists[&list];
    // A list is known by the address of its vector, which says nothing about its content, so the
    // entries are compared on each call. This catches rewritten, removed and reordered entries,
    // and also another list that has come to stand at the same address.
    if (!index.built || index.snapshot != list) {
        // Starting from an empty index also clears resolvedBuilt; otherwise the resolved set would
        // go on answering for the former entries.
        index = ListIndex{};
        index.built = true;
        index.snapshot = list;
        for (const std::string& entry : list) {
            const AddressKeys& keys = keysFor(context, entry);
            index.texts.insert(keys.text);
            index.parts.insert(keys.parts);
        }
    }
    return index;
}

// Value of an attribute "g=Ann;" in an X.400-style name: behind the first
// occurrence of the label, leading spaces skipped, up to ";" or the end.
std::string attributeValue(std::string_view text, std::string_view label) {
    // With "g=Ann;s=Jones" and label "g=", at moves from 0 to 2, end is 5 and the three characters
    // "Ann" come back. A missing label gives an empty text.
    std::size_t at = platform::findIgnoreCaseAscii(text, label);
    if (at == std::string_view::npos) {
        return {};
    }
    at += label.size();
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    std::size_t end = text.find(';', at);
    return std::string(text.substr(at, end == std::string_view::npos ? end : end - at));
}

// The MHS short name that the host's store gives the cc:Mail user, looked up
// under the name and its forms, each made from the one before.
std::optional<std::string> storedShortName(const MappingTable& table, std::string_view host,
                                           const std::string& name, MissingHostFiles* missing) {
    std::string names[4];
    names[0] = name;
    names[1] = toFirstNameFirst(names[0]);
    names[2] = toLastNameFirstCompact(names[1]);
    names[3] = toLastNameFirst(names[2]);
    const std::optional<store::HostUserRecord> found = findHostUser(table, host, names, missing);
    if (!found) {
        return std::nullopt;
    }
    return found->shortName;
}

std::string fallbackAddress(const TranslationContext& context, std::string_view ccMailAddress) {
    std::string text = "MAIL@" + context.settings().longName + " {";
    text += ccMailAddress;
    text += '}';
    return text;
}

}  // namespace

TranslationSettings readTranslationSettings(const std::string& mhsGatewayName) {
    TranslationSettings settings;
    settings.gatewayName = common::readForGateway(common::setting::kGatewayName);
    settings.postOfficeName = common::readForGateway(common::setting::kPostOfficeName);
    settings.longName = common::readOr(common::setting::kSmf71LongName, mhsGatewayName);
    settings.smfVersion = common::readSmfVersion();
    return settings;
}

TranslationContext::TranslationContext(TranslationSettings settings, std::string publicDirectory,
                                       const std::vector<std::string>& to,
                                       const std::vector<std::string>& copiesTo,
                                       const std::vector<std::string>& sendTo)
    : settings_(std::move(settings)),
      publicDirectory_(std::move(publicDirectory)),
      to_(&to),
      copiesTo_(&copiesTo),
      sendTo_(&sendTo),
      caches_(std::make_unique<Caches>()) {}

// Defined here because unique_ptr needs the complete Caches type to delete it, and the header only
// declares it.
TranslationContext::~TranslationContext() = default;

const MappingTable& TranslationContext::mappingTable() {
    // The table is kept even when the file could not be opened, then without rows, so one context
    // works on one state of the table and the returned reference stays good for its life.
    if (!caches_->mapping) {
        caches_->mapping = loadMappingTable(publicDirectory_);
    }
    return *caches_->mapping;
}

// Goes from the cheapest test to the costliest, so resolving is left to pairs that differ in text
// and parts but agree in the braced part. listHasRecipient gives the same answers from its sets; a
// change to the rules here belongs in partsKey and resolvedKey too.
bool sameRecipient(TranslationContext& context, std::string_view x, std::string_view y) {
    x = untilZero(x);
    y = untilZero(y);
    if (platform::equalsIgnoreCaseAscii(x, y)) {
        return true;
    }
    MhsAddress a = parseMhsAddress(x);
    MhsAddress b = parseMhsAddress(y);
    if (platform::equalsIgnoreCaseAscii(a.user, b.user) &&
        platform::equalsIgnoreCaseAscii(a.workgroup, b.workgroup) &&
        platform::equalsIgnoreCaseAscii(a.braced, b.braced)) {
        return true;
    }
    if (!platform::equalsIgnoreCaseAscii(a.braced, b.braced)) {
        return false;
    }
    const Resolution& first = resolveCached(context, a);
    const Resolution& second = resolveCached(context, b);
    // Both must be found. Two misses have equal, empty post offices, so "ann@X" and "ann@Y" would
    // otherwise pass as one recipient when neither workgroup is in the table.
    return first.found && second.found &&
           platform::equalsIgnoreCaseAscii(first.user, second.user) &&
           platform::equalsIgnoreCaseAscii(first.postOffice, second.postOffice);
}

bool listHasRecipient(TranslationContext& context, const std::vector<std::string>& list,
                      std::string_view address) {
    if (list.empty()) {
        return false;
    }
    ListIndex& index = indexFor(context, list);
    const AddressKeys& keys = keysFor(context, address);
    if (index.texts.count(keys.text) > 0 || index.parts.count(keys.parts) > 0) {
        return true;
    }
    if (!index.resolvedBuilt) {
        // Runs once per state of the list. Entries that do not resolve stay out of the set,
        // matching the found test in sameRecipient.
        for (const std::string& entry : index.snapshot) {
            const MhsAddress& parsed = keysFor(context, entry).address;
            const Resolution& resolution = resolveCached(context, parsed);
            if (resolution.found) {
                index.resolved.insert(resolvedKey(resolution, parsed));
            }
        }
        index.resolvedBuilt = true;
    }
    const Resolution& resolution = resolveCached(context, keys.address);
    return resolution.found && index.resolved.count(resolvedKey(resolution, keys.address)) > 0;
}

std::string toCcMailAddress(TranslationContext& context, std::string& address) {
    const TranslationSettings& settings = context.settings();
    if (!listHasRecipient(context, context.sendTo(), address)) {
        MhsAddress parsed = parseMhsAddress(address);
        parsed.comment = toFirstNameFirst(toLastNameFirstCompact(parsed.comment));
        return formatMhsAddress(parsed, settings.longName) + " at " + settings.gatewayName;
    }
    // Every "MHS:" unwrapping leaves a shorter text, so this ends.
    for (;;) {
        MhsAddress parsed = parseMhsAddress(address);
        if (!parsed.braced.empty()) {
            if (platform::startsWithIgnoreCaseAscii(parsed.braced, "MHS:")) {
                // Drops the four characters of "MHS:" and parses the rest again: "MAIL@GATE
                // {MHS:ann@SALES}" becomes "ann@SALES", which has no braces and goes on to the
                // mapping table. The caller's string changes too; if it is an entry of an indexed
                // list, indexFor notices at the next query.
                address = parsed.braced.substr(4);
                continue;
            }
            return parsed.braced;
        }
        const Resolution& resolution = resolveCached(context, parsed);
        if (resolution.found) {
            return resolution.user + " at " + resolution.postOffice;
        }
        return parsed.user;
    }
}

std::string toMhsAddress(TranslationContext& context, std::string_view ccMailAddress) {
    const TranslationSettings& settings = context.settings();
    const std::string_view given = untilZero(ccMailAddress);

    // This test comes first, so an MHS user behind the gateway name is returned without a list or
    // table look-up: with gateway name "MHSGATE", "ann@SALES at MHSGATE" gives "ann@SALES".
    std::size_t at = platform::findIgnoreCaseAscii(given, "at " + settings.gatewayName);
    if (at != std::string_view::npos) {
        std::string text(given.substr(0, at));
        trimTrailingSpaces(text);
        return text;
    }

    if (listHasRecipient(context, context.sendTo(), given)) {
        std::string text(given);
        std::size_t separator = platform::findIgnoreCaseAscii(text, " at ");
        if (separator != std::string::npos) {
            // The separator is the space before "at". In "user at wg" it is 4, so the letters at 5
            // and 6 are overwritten and the length stays the same.
            text[separator + 1] = '@';
            text[separator + 2] = ' ';
        }
        return text;
    }

    std::string full(given);
    std::size_t separator = platform::findIgnoreCaseAscii(full, " at ");
    if (separator == std::string::npos) {
        // The old length is where the added " at " will begin, so both cases go on alike. "Jones,
        // Ann" with post office "HQ" gives separator 10 and "Jones, Ann at HQ", and poStart is 14.
        separator = full.size();
        full += " at " + settings.postOfficeName;
    }
    std::string name = full.substr(0, separator);
    // Without the cast, bytes from 0x80 up could count as negative and be stripped like spaces.
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 0x20) {
        name.pop_back();
    }
    std::size_t poStart = separator + 4;
    while (poStart < full.size() && full[poStart] == ' ') {
        ++poStart;
    }
    const std::string postOffice = full.substr(poStart);

    std::string display = name;
    // An "a=" is taken as the sign of an X.400-style name. "a=X; g=Ann; s=Jones" shows as "Ann
    // Jones", while name keeps the full text for the store look-up.
    if (platform::findIgnoreCaseAscii(name, "a=") != std::string::npos) {
        display = attributeValue(name, "g=") + " " + attributeValue(name, "s=");
    }

    const MappingTable& table = context.mappingTable();
    std::optional<Route> route = findRouteForPostOffice(table, postOffice);
    if (!route) {
        // The fallback carries the address as given, without a post office added above.
        return fallbackAddress(context, given);
    }
    // Below 71 the user must pass isSmf70UserName. The stored short name is preferred; without one
    // the name itself is tested. The display text was set before, so the full name survives:
    // "Jones, Ann" stored as "JONESA" goes out as "JONESA@SALES (Jones, Ann)".
    if (settings.smfVersion < 71) {
        if (std::optional<std::string> shortName =
                storedShortName(table, route->host, name, &context.caches().missingHostFiles)) {
            name = *shortName;
        }
        if (!isSmf70UserName(name)) {
            return fallbackAddress(context, given);
        }
    }
    // An empty user would make an address that MHS cannot deliver.
    if (name.empty()) {
        return fallbackAddress(context, given);
    }
    return name + "@" + route->workgroup + " (" + display + ")";
}

}  // namespace zv::gateway::addressing
