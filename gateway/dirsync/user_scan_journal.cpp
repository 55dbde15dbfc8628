// The user scan's journal of announcements. One line an announcement, ended
// by CR LF: a kind letter (C create, D delete, T table) and, separated by
// tabs, the host, the workgroup, the short name and the full name (Q, a
// message about to be queued: its parcel and message names in the places
// of the host and the workgroup); a byte
// below 0x20 and "%" are written as "%" and two hexadecimal digits, so any
// name fits on its line.
#include "gateway/dirsync/user_scan_journal.h"

#include <cstdio>
#include <map>
#include <optional>

#include "common/dos_file_name.h"
#include "common/whole_file.h"
#include "gateway/dirsync/queue_file.h"
#include "gateway/dirsync/store_repair.h"
#include "gateway/store/keyed_store.h"
#include "platform/dos_file.h"

namespace zv::gateway::dirsync {

namespace {

// Takes the place of the journal's own extension while its first version is being written, so
// ZVCCMAIL.ANN is written as ZVCCMAIL.AN$ and then renamed.
constexpr const char* kAsideExtension = ".AN$";

// Escaping "%" as well is what lets unescaped() restore the text exactly: a tab becomes "%09" and
// "50%" becomes "50%25".
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Without the cast, a byte of 0x80 or more would be negative where char is signed, and
        // would pass the test for control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '%') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// Takes upper-case digits only, the form escaped() writes; anything else gives -1.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes escaped(). A "%" without two valid digits after it makes the whole text invalid, so a
// damaged field is refused and not guessed at.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            out += text[at];
            continue;
        }
        // The second digit is looked at only when the first was valid, which also proves that both
        // lie inside the text. For "%0" at the end, at + 2 equals the size and the result is -1.
        const int high = at + 2 < text.size() ? hexDigit(text[at + 1]) : -1;
        const int low = high >= 0 ? hexDigit(text[at + 2]) : -1;
        if (low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return out;
}

// Every kind gets exactly four tabs, hence the two empty fields that end a Q line: parseLine
// refuses a line that does not split into five fields.
std::string line(const ScanAnnouncement& a) {
    if (a.kind == ScanAnnouncement::Kind::Queued) {
        return "Q\t" + escaped(a.parcel) + '\t' + escaped(a.message) + "\t\t\r\n";
    }
    const char kind = a.kind == ScanAnnouncement::Kind::Create   ? 'C'
                      : a.kind == ScanAnnouncement::Kind::Delete ? 'D'
                                                                 : 'T';
    return std::string(1, kind) + '\t' + escaped(a.host) + '\t' + escaped(a.workgroup) + '\t' +
           escaped(a.user.shortName) + '\t' + escaped(a.user.fullName) + "\r\n";
}

// Splits at the tabs before unescaping each field, so a tab inside a name, held as "%09", cannot
// shift the fields. A line that breaks a rule gives nullopt and read() passes over it.
std::optional<ScanAnnouncement> parseLine(std::string_view text) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = text.find('\t', start);
        // After the last tab the length is computed from npos; it is then larger than what is
        // left, and substr cuts it to the rest of the line.
        const std::optional<std::string> field = unescaped(text.substr(start, tab - start));
        if (!field) {
            return std::nullopt;
        }
        fields.push_back(*field);
        if (tab == std::string_view::npos) {
            break;
        }
        start = tab + 1;
    }
    if (fields.size() != 5 || fields[0].size() != 1) {
        return std::nullopt;
    }
    ScanAnnouncement a;
    // removeUnqueuedParcels joins these names to directories and deletes the parcel it finds
    // there. The message name is required; the parcel name may be empty.
    if (fields[0] == "Q") {
        // Names from a file: used only when they are plain file names.
        if (!common::isPlainFileName(fields[2]) ||
            (!fields[1].empty() && !common::isPlainFileName(fields[1]))) {
            return std::nullopt;
        }
        a.kind = ScanAnnouncement::Kind::Queued;
        a.parcel = fields[1];
        a.message = fields[2];
        return a;
    }
    if (fields[1].empty()) {
        return std::nullopt;
    }
    switch (fields[0][0]) {
        case 'C':
            a.kind = ScanAnnouncement::Kind::Create;
            break;
        case 'D':
            a.kind = ScanAnnouncement::Kind::Delete;
            break;
        case 'T':
            a.kind = ScanAnnouncement::Kind::Table;
            break;
        default:
            return std::nullopt;
    }
    a.host = fields[1];
    a.workgroup = fields[2];
    a.user.shortName = fields[3];
    a.user.fullName = fields[4];
    // A table line carries only its host, as announceTable writes it; a user line is useless
    // without the full name, the key the store is searched by.
    if (a.kind != ScanAnnouncement::Kind::Table && a.user.fullName.empty()) {
        return std::nullopt;
    }
    return a;
}

}  // namespace

ScanJournal::ScanJournal(const std::string& publicDirectory)
    : path_(publicDirectory + kScanJournalFile) {}

// A missing or unreadable journal counts as empty. Bytes after the last CR LF are dropped, so a
// line cut off in the middle of a write is not taken for an announcement.
std::vector<ScanAnnouncement> ScanJournal::read() const {
    std::vector<ScanAnnouncement> announcements;
    const std::optional<std::string> bytes = common::readWholeFile(path_);
    if (!bytes) {
        return announcements;
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes->find("\r\n", start);
        if (end == std::string::npos) {
            break;
        }
        if (std::optional<ScanAnnouncement> a =
                parseLine(std::string_view(*bytes).substr(start, end - start))) {
            announcements.push_back(std::move(*a));
        }
        start = end + 2;
    }
    return announcements;
}

// Held in memory only. The caller must get true from makeDurable() before it changes what the
// announcement is about.
void ScanJournal::add(const ScanAnnouncement& announcement) {
    noted_ += line(announcement);
}

// The first call replaces the file, later ones append to it. Announcements of a stopped scan
// therefore survive only if they were added again before the first call, as resendRecorded does. A
// failure is final: every later call returns false.
bool ScanJournal::makeDurable() {
    if (failed_) {
        return false;
    }
    if (noted_.empty()) {
        return true;
    }
    if (!started_) {
        // Anew: what a stopped scan left is replaced whole, never appended to.
        const std::string aside = path_.substr(0, path_.rfind('.')) + kAsideExtension;
        // The old journal stays in place until the new one is completely written and closed.
        platform::DosFile file = platform::createFile(aside);
        const bool written = file.isOpen() && file.write(noted_) && file.close();
        if (!written || !platform::replaceFile(aside, path_)) {
            (void)platform::removeFile(aside);  // else the next scan writes it anew
            failed_ = true;
            return false;
        }
        started_ = true;
    } else {
        platform::DosFile file =
            platform::openFile(path_, platform::Access::ReadWrite, platform::Sharing::DenyNone);
        if (!file.isOpen() || !file.seekEnd() || !file.write(noted_) || !file.flush() ||
            !file.close()) {
            failed_ = true;
            return false;
        }
    }
    // Cleared only after success, so that the next call appends just what was added since.
    noted_.clear();
    return true;
}

// The next makeDurable() starts a new file, but an earlier failure stays in force. True also when
// there is no file to remove.
bool ScanJournal::remove() {
    noted_.clear();
    started_ = false;
    return !platform::fileExists(path_) || platform::removeFile(path_);
}

// Keeps the announcements whose change did reach the store. Table entries are kept unchecked,
// since nothing here tells whether the table was replaced; Queued ones are left to
// removeUnqueuedParcels.
std::vector<ScanAnnouncement> recordedAnnouncements(const std::vector<ScanAnnouncement>& left,
                                                    const addressing::MappingTable& mapping) {
    std::map<std::string, store::KeyedStore> stores;  // by host; closed when none could open
    std::vector<ScanAnnouncement> recorded;
    std::string record;
    for (const ScanAnnouncement& a : left) {
        if (a.kind == ScanAnnouncement::Kind::Queued) {
            continue;
        }
        if (a.kind == ScanAnnouncement::Kind::Table) {
            recorded.push_back(a);
            continue;
        }
        const std::optional<std::string> base = addressing::hostFileBase(mapping, a.host);
        if (!base) {
            continue;
        }
        // Each host's store is repaired and opened once, at its first announcement. One that
        // failed to open stays in the map closed and is not tried again.
        auto [at, fresh] = stores.try_emplace(a.host);
        if (fresh) {
            repairStoreLeftUnfinished(*base, a.host, store::kHostUserRecordLength);
            if (at->second.open(*base, true) &&
                at->second.recordLength() != store::kHostUserRecordLength) {
                at->second.close();
            }
        }
        store::KeyedStore& hostStore = at->second;
        const bool held = hostStore.isOpen() && hostStore.find(a.user.fullName, record);
        const bool sameUser =
            held && store::decodeHostUserRecord(record).shortName == a.user.shortName;
        // A creation counts when the store holds the user under the announced short name, a
        // deletion when it no longer holds the full name. If "Ann Lee" was announced as ALEE but
        // is stored as ANNL, the creation is dropped.
        if (a.kind == ScanAnnouncement::Kind::Create ? sameUser : !held) {
            recorded.push_back(a);
        }
    }
    return recorded;
}

// Deletes parcels whose message never reached the in directory. The journal names both before
// either is put in place, so a stop between the two leaves a parcel that no message refers to.
// Returns the number deleted.
int removeUnqueuedParcels(const std::vector<ScanAnnouncement>& left, const std::string& inDirectory,
                          const std::string& parcelDirectory) {
    int removed = 0;
    for (const ScanAnnouncement& a : left) {
        if (a.kind != ScanAnnouncement::Kind::Queued || a.parcel.empty() ||
            !platform::fileExists(parcelDirectory + a.parcel)) {
            continue;
        }
        platform::FileSearch search;
        // The message counts as queued under its exact name or with an extension added to it; its
        // parcel is then still needed.
        if (platform::fileExists(inDirectory + a.message) ||
            search.first(inDirectory + a.message + ".*")) {
            continue;
        }
        if (platform::removeFile(parcelDirectory + a.parcel)) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace zv::gateway::dirsync
