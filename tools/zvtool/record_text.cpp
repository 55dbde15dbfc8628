// Record and entry lines for zvtool's listings.
#include "tools/zvtool/record_text.h"

#include <cstdio>

#include "gateway/store/host_user_store.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/keyed_store.h"
#include "gateway/store/smf71_user_store.h"

namespace zv::tools {

namespace store = gateway::store;

namespace {

// With quoting on, a quote or backslash gets a backslash before it, so the end of a quoted value
// stays clear; with it off, both pass unchanged. Bytes below 0x20 and from 0x7F up become four
// characters, so 0xE9 is written as \xE9.
std::string escaped(std::string_view text, bool quoting) {
    std::string result;
    for (const char c : text) {
        // Where char is signed, 0xE9 would be negative and be widened with leading F digits in the
        // hex output; the cast prevents that.
        const auto b = static_cast<unsigned char>(c);
        if (quoting && (c == '"' || c == '\\')) {
            result += '\\';
            result += c;
        } else if (b < 0x20 || b >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            result += hex;
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

std::string quoted(std::string_view text) {
    return "\"" + escaped(text, true) + "\"";
}

std::string shown(std::string_view text) {
    return escaped(text, false);
}

namespace {

// The leading space lets callers append flags straight after another field.
std::string flag(const char* name, bool value) {
    return std::string(" ") + name + "=" + (value ? "1" : "0");
}

std::string hex(std::string_view bytes) {
    std::string text;
    char pair[4];
    for (const char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
        text += pair;
    }
    return text;
}

}  // namespace

// The length alone picks the layout, so any store with one of the two known record lengths is
// decoded as that kind.
std::string describeRecord(std::string_view record) {
    if (record.size() == store::kHostUserRecordLength) {
        const auto user = store::decodeHostUserRecord(record);
        return "fullName=" + quoted(user.fullName) + " shortName=" + quoted(user.shortName) +
               flag("seen", user.seen) + flag("inUse", user.inUse);
    }
    if (record.size() == store::kSmf71RecordLength) {
        const auto user = store::decodeSmf71UserRecord(record);
        return "smfName=" + quoted(user.smfName) + " fullName=" + quoted(user.fullName) +
               flag("removalMark", user.removalMark) + flag("inUse", user.inUse);
    }
    const std::string_view key = store::recordKey(record.substr(0, record.size() - 1));
    // The last byte is the in-use flag and the byte after the key is its separator, so neither
    // belongs to the data. With the key AB, a 10-byte record holding AB, a zero, xy, four zeros
    // and a final 1 gives data=7879 inUse=1. The minimum keeps the start within the view when the
    // key fills it, as substr throws beyond the end.
    std::string_view rest =
        record.substr(0, record.size() - 1).substr(std::min(key.size() + 1, record.size() - 1));
    // Zero padding is dropped to keep the line short, so data that itself ends in zero bytes is
    // shown without them.
    while (!rest.empty() && rest.back() == 0) {
        rest.remove_suffix(1);
    }
    return "key=" + quoted(key) + " data=" + hex(rest) +
           flag("inUse", !record.empty() && record.back() != 0);
}

// The kind decides which decoder may read the entry; an entry of another kind is shown by its
// number and name only.
std::string describeTableEntry(std::string_view entry) {
    const int kind = store::tableEntryKind(entry);
    if (kind == store::kTableHeaderKind) {
        const auto header = store::decodeTableHeader(entry);
        return "header host=" + quoted(header.hostName) +
               " postOffice=" + quoted(header.postOffice) +
               " workgroup=" + quoted(header.workgroup);
    }
    if (kind == store::kTableUserKind) {
        const auto user = store::decodeTableUser(entry);
        return "user shortName=" + quoted(user.shortName) + " fullName=" + quoted(user.fullName);
    }
    return "kind=" + std::to_string(kind) + " name=" + quoted(store::tableEntryName(entry));
}

}  // namespace zv::tools
