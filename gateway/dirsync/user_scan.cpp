// The cc:Mail user scan. Each post office pass holds the host's user table in
// memory (TableImage) and writes it back once, only when it changed. The seen
// marks are kept in memory for the pass as well: the store's data file gets
// exactly the bytes the mark-by-mark algorithm would leave (a record that is
// verified keeps seen 1, a removed one is freed with seen 0), but a scan that
// finds nothing new writes nothing at all.
#include "gateway/dirsync/user_scan.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/fixed_text.h"
#include "common/line_reader.h"
#include "common/whole_file.h"
#include "gateway/addressing/mapping_table.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/fatal_exit.h"
#include "gateway/control/run_outcome.h"
#include "gateway/dirsync/console_spinner.h"
#include "gateway/dirsync/directory_utility.h"
#include "gateway/dirsync/host_exchange.h"
#include "gateway/dirsync/smf71_update.h"
#include "gateway/dirsync/store_repair.h"
#include "gateway/dirsync/table_image.h"
#include "gateway/dirsync/user_scan_journal.h"
#include "gateway/store/host_user_store.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/keyed_store.h"
#include "gateway/store/store_rebuild.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"

namespace zv::gateway::dirsync {

namespace {

// The user's name as the store key holds it: at most 126 characters.
constexpr std::size_t kMaxUserName = store::kHostUserFullNameSize - 1;
// A table entry holds at most 117 characters of it.
constexpr std::size_t kMaxTableName = store::kTableFullNameSize - 1;
// The new table is written under this extension and renamed over the old.
constexpr const char* kTableAsideExtension = ".TB$";

struct ExportEntry {
    std::string name;
    std::string location;
    std::string postOffice;
};

// The rest of an export line with its leading spaces skipped, up to a zero
// byte (a value is text: junk behind a zero byte is no part of it).
std::string afterSpaces(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    return std::string(text.substr(at));
}

// The entries of the directory export. A "Name:" line starts an entry; its
// location and address start out empty; lines before the first name and all
// other lines are ignored.
std::vector<ExportEntry> readExport(platform::DosFile& file) {
    std::vector<ExportEntry> entries;
    common::LineReader reader(file);
    std::string line;
    while (reader.readLine(line)) {
        const std::string_view view = line;
        if (view.size() < 5) {
            continue;
        }
        std::string value = afterSpaces(view.substr(5));
        if (platform::startsWithIgnoreCaseAscii(view, "Name:")) {
            entries.push_back({std::move(value), {}, {}});
        } else if (entries.empty()) {
            continue;
        } else if (platform::startsWithIgnoreCaseAscii(view, "Locn:")) {
            entries.back().location = std::move(value);
        } else if (platform::startsWithIgnoreCaseAscii(view, "Addr:")) {
            entries.back().postOffice = value.substr(0, value.find_first_of(" \t"));
        }
    }
    return entries;
}

// A user name of the export as the store keeps it: up to a zero byte, cut to
// the 126 characters of the key field.
std::string storeName(std::string_view name) {
    return common::cutToWidth(name.substr(0, name.find('\0')), kMaxUserName);
}

std::string userKey(std::string_view shortName) {
    return store::makeTableUserEntry({std::string(shortName), {}});
}

// One post office pass over the host's open store and table.
class PostOfficePass {
  public:
    PostOfficePass(const addressing::MappingTable& mapping, const std::string& postOffice,
                   const std::string& host, const std::string& workgroup,
                   store::KeyedStore& hostStore, TableImage& table, ScanJournal& journal)
        : mapping_(mapping),
          postOffice_(postOffice),
          host_(host),
          workgroup_(workgroup),
          store_(hostStore),
          table_(table),
          journal_(journal) {}

    void clearSeenMarks();
    void addOrVerify(const std::string& name);
    // The users added by addOrVerify go into the store, once the journal
    // holds their announcements.
    void storeAddedUsers();
    void completePass();
    void cleanTable();

  private:
    const addressing::MappingTable& mapping_;
    const std::string& postOffice_;
    const std::string& host_;
    const std::string& workgroup_;
    store::KeyedStore& store_;
    TableImage& table_;
    ScanJournal& journal_;
    std::vector<std::string> added_;                            // new records, in export order
    std::unordered_map<std::string, std::size_t> addedAt_;      // folded key -> index in added_
    std::unordered_set<std::string> seen_;                      // folded keys seen in this pass
    std::unordered_map<std::string, std::string> byShortName_;  // folded short name -> full name

    // A change the store did not take is found again by the next scan.
    void noteStoreWritten(bool written) const {
        if (!written) {
            control::logPrintf("Error writing data file %s\a\n", host_.c_str());
            control::noteWorkLeftUndone();
        }
    }

    void announce(ScanAnnouncement::Kind kind, const store::HostUserRecord& user) {
        writeSmf71User(kind == ScanAnnouncement::Kind::Create ? Smf71EntryMode::Create
                                                              : Smf71EntryMode::Delete,
                       user, workgroup_, host_);
        if (smf71UpdateInProgress()) {
            journal_.add({kind, host_, workgroup_, user});
        }
    }
    void markSeen(const std::string& fullName, const std::string& shortName) {
        seen_.insert(platform::lowerAscii(fullName));
        if (!shortName.empty()) {
            byShortName_[platform::lowerAscii(shortName)] = fullName;
        }
    }
    bool knownToStore(const store::TableUser& user);
    void writeSeenByte(std::uint32_t recordNumber, char value) {
        const char byte = value;
        (void)store_.dataFile().writeAt(std::int64_t{recordNumber} * store::kHostUserRecordLength +
                                            static_cast<std::int64_t>(store::kHostUserSeenOffset),
                                        &byte, 1);
    }
};

// The marks of the records the index names are cleared in memory only: every
// one of them is either seen again (and keeps its byte of 1) or removed
// (written 0 first). A live record that no index entry names (left by a put
// that stopped half way) gets its 0 written now, as it would otherwise.
void PostOfficePass::clearSeenMarks() {
    control::logPrintf("Scanning post office %s for updated users...", postOffice_.c_str());
    std::unordered_set<std::uint32_t> indexed;
    {
        platform::DosFile& index = store_.indexFile();
        const std::uint32_t n = store_.count();
        std::string entries(std::size_t{n} * store::kIndexEntrySize, '\0');
        const long got = index.readAt(store::kIndexHeaderSize, entries.data(), entries.size());
        for (long at = 0; at + 4 <= got; at += store::kIndexEntrySize) {
            const auto* p = reinterpret_cast<const unsigned char*>(entries.data() + at);
            indexed.insert(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                           std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
        }
    }
    platform::DosFile& data = store_.dataFile();
    const std::size_t recordLength = store::kHostUserRecordLength;
    std::vector<char> block(recordLength * 512);
    std::uint32_t recordNumber = 0;
    for (std::int64_t offset = 0;; offset += static_cast<std::int64_t>(block.size())) {
        const long got = data.readAt(offset, block.data(), block.size());
        const std::size_t records = got > 0 ? static_cast<std::size_t>(got) / recordLength : 0;
        for (std::size_t r = 0; r < records; ++r, ++recordNumber) {
            advanceSpinner();
            const char* record = block.data() + r * recordLength;
            if (record[store::kHostUserInUseOffset] == 1 &&
                record[store::kHostUserSeenOffset] == 1 && !indexed.count(recordNumber)) {
                writeSeenByte(recordNumber, 0);
            }
        }
        if (records * recordLength < block.size()) {
            break;
        }
    }
    control::logMessage(" \n");
}

void PostOfficePass::addOrVerify(const std::string& name) {
    std::string record;
    const auto added = addedAt_.find(platform::lowerAscii(name));
    const bool addedNow = added != addedAt_.end();
    if (addedNow || store_.find(name, record)) {
        // A name the export repeats is the user it added a moment ago.
        if (addedNow) {
            record = added_[added->second];
        }
        const store::HostUserRecord stored = store::decodeHostUserRecord(record);
        control::logPrintf("MHS:  Verifying user %s (%s)\n", stored.fullName.c_str(),
                           stored.shortName.c_str());
        record[store::kHostUserSeenOffset] = 1;
        if (!addedNow) {
            noteStoreWritten(store_.put(record));
        }
        // A user without a short name has no table entry.
        if (!stored.shortName.empty()) {
            table_.put(store::makeTableUserEntry({stored.shortName, stored.fullName}));
        }
        markSeen(stored.fullName, stored.shortName);
        return;
    }
    const std::optional<std::string> made = addressing::makeUniqueShortName(
        [this](std::string_view shortName) { return table_.findUser(shortName); }, name, workgroup_,
        mapping_);
    store::HostUserRecord user;
    user.fullName = name;
    user.shortName = made.value_or("");
    user.seen = true;
    if (made) {
        table_.put(store::makeTableUserEntry({user.shortName, user.fullName}));
    }
    announce(ScanAnnouncement::Kind::Create, user);
    control::logPrintf("MHS:  Adding user %s (%s)\n", user.fullName.c_str(),
                       user.shortName.c_str());
    addedAt_.emplace(platform::lowerAscii(user.fullName), added_.size());
    added_.push_back(store::encodeHostUserRecord(user));
    markSeen(user.fullName, user.shortName);
}

void PostOfficePass::storeAddedUsers() {
    if (added_.empty() || !journal_.makeDurable()) {
        return;
    }
    for (std::string& record : added_) {
        noteStoreWritten(store_.put(record));
    }
}

// The walk announces and logs every user that was not seen and takes it out
// of the table; the store loses them once the journal holds the announcements.
void PostOfficePass::completePass() {
    control::logPrintf("Completing scan of Post Office %s...", postOffice_.c_str());
    std::string record;
    std::vector<std::string> gone;
    for (std::uint32_t position = 0; store_.readAt(position, record); ++position) {
        advanceSpinner();
        const bool clearedNow =
            record[store::kHostUserInUseOffset] == 1 && record[store::kHostUserSeenOffset] == 1;
        const store::HostUserRecord user = store::decodeHostUserRecord(record);
        const bool seen = seen_.count(platform::lowerAscii(user.fullName)) != 0 ||
                          (!clearedNow && record[store::kHostUserSeenOffset] != 0);
        if (seen) {
            continue;
        }
        announce(ScanAnnouncement::Kind::Delete, user);
        control::logPrintf(" \nMHS:  Deleting %s (%s) ", user.fullName.c_str(),
                           user.shortName.c_str());
        if (!user.shortName.empty()) {
            table_.remove(userKey(user.shortName));
        }
        if (clearedNow) {
            // The record is freed as the cleared mark would have left it.
            char number[4];
            if (store_.indexFile().readAt(
                    static_cast<std::int64_t>(store::kIndexHeaderSize +
                                              position * store::kIndexEntrySize),
                    number, sizeof number) == 4) {
                const auto* p = reinterpret_cast<const unsigned char*>(number);
                writeSeenByte(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                  std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24,
                              0);
            }
        }
        gone.push_back(user.fullName);
    }
    control::logMessage(" \n");
    if (!gone.empty() && journal_.makeDurable()) {
        for (const std::string& fullName : gone) {
            noteStoreWritten(store_.remove(fullName));
        }
    }
}

// A table entry names a user of the store by its full name. A name longer
// than the entry's field is held cut; it still counts when the user of the
// entry's short name has a full name that begins with it.
bool PostOfficePass::knownToStore(const store::TableUser& user) {
    std::string record;
    if (!user.fullName.empty() && store_.find(user.fullName, record)) {
        return true;
    }
    if (user.fullName.size() < kMaxTableName) {
        return false;
    }
    auto owner = byShortName_.find(platform::lowerAscii(user.shortName));
    return owner != byShortName_.end() &&
           platform::startsWithIgnoreCaseAscii(owner->second, user.fullName) &&
           store_.find(owner->second, record);
}

void PostOfficePass::cleanTable() {
    for (std::uint32_t index = 0; index < table_.count();) {
        const std::string& entry = table_.entry(index);
        if (store::tableEntryKind(entry) != store::kTableUserKind) {
            ++index;
            continue;
        }
        const store::TableUser user = store::decodeTableUser(entry);
        if (knownToStore(user)) {
            ++index;
            continue;
        }
        control::logPrintf("MHS:  Deleting %s (%s)\n", user.fullName.c_str(),
                           user.shortName.c_str());
        if (!table_.remove(userKey(user.shortName))) {
            ++index;
        }
    }
}

// Writes `bytes` aside and renames them over the table, so that the table
// is either the old one or the whole new one.
bool replaceTable(const std::string& aside, const std::string& tablePath,
                  const std::string& bytes) {
    platform::DosFile file = platform::createFile(aside);
    if (!file.isOpen() || !file.write(bytes) || !file.close() ||
        !platform::replaceFile(aside, tablePath)) {
        (void)platform::removeFile(aside);  // after a failure: best effort
        return false;
    }
    return true;
}

std::optional<std::string> wholeFile(platform::DosFile& file) {
    if (!file.seek(0)) {
        return std::nullopt;
    }
    return common::readRest(file);
}

// Work files of a table or index written aside by a run that stopped before
// renaming them.
void removeStaleAside(const std::string& base) {
    for (const char* extension : {kTableAsideExtension, store::kRebuiltIndexExtension}) {
        if (platform::fileExists(base + extension)) {
            (void)platform::removeFile(base + extension);  // written over when next made
        }
    }
}

// The names of a directory message and its parcel go into the journal
// before either is put in place.
BeforeQueued onRecord(ScanJournal& journal) {
    return [&journal](const std::string& parcel, const std::string& message) {
        ScanAnnouncement queued;
        queued.kind = ScanAnnouncement::Kind::Queued;
        queued.parcel = parcel;
        queued.message = message;
        journal.add(queued);
        return journal.makeDurable();
    };
}

// The table of `host` is about to change: its broadcast goes into the
// journal first. False when the journal cannot take it.
bool announceTable(ScanJournal& journal, const std::string& host) {
    journal.add({ScanAnnouncement::Kind::Table, host, {}, {}});
    return journal.makeDurable();
}

// Sends what a stopped scan announced and the stores recorded, ahead of this
// scan's own announcements: its entries open this scan's SMF-71 update and
// stay in its journal until that is sent; its tables are broadcast now.
void resendRecorded(const control::RunContext& context, ScanJournal& journal,
                    const std::vector<ScanAnnouncement>& recorded) {
    if (recorded.empty()) {
        return;
    }
    control::logPrintf("Sending %u directory change(s) that a stopped user scan left unsent\n",
                       static_cast<unsigned>(recorded.size()));
    std::vector<std::string> tables;
    for (const ScanAnnouncement& a : recorded) {
        if (a.kind == ScanAnnouncement::Kind::Table) {
            if (std::find(tables.begin(), tables.end(), a.host) == tables.end()) {
                tables.push_back(a.host);
            }
            journal.add(a);
        } else if (smf71UpdateInProgress()) {
            writeSmf71User(a.kind == ScanAnnouncement::Kind::Create ? Smf71EntryMode::Create
                                                                    : Smf71EntryMode::Delete,
                           a.user, a.workgroup, a.host);
            journal.add(a);
        }
    }
    if (!journal.makeDurable()) {
        return;
    }
    for (const std::string& host : tables) {
        broadcastChangedTable(context, host, onRecord(journal));
    }
}

}  // namespace

void scanPostOffice(const control::RunContext& context, const std::string& postOffice,
                    const std::string& host, const std::string& workgroup) {
    ScanJournal journal(context.publicDirectory());
    scanPostOffice(context, postOffice, host, workgroup, journal);
    (void)journal.remove();  // no scan around the pass sends anything later
}

void scanPostOffice(const control::RunContext& context, const std::string& postOffice,
                    const std::string& host, const std::string& workgroup, ScanJournal& journal) {
    if (journal.failed()) {
        return;
    }
    const std::string publicDirectory = context.publicDirectory();
    platform::DosFile exportFile =
        platform::openFile(publicDirectory + kDirectoryExportFile, platform::Access::Read,
                           platform::Sharing::DenyNone);
    if (!exportFile.isOpen()) {
        return;
    }
    const addressing::MappingTable mapping = addressing::loadMappingTable(publicDirectory);
    const std::optional<std::string> base = addressing::hostFileBase(mapping, host);
    if (!base) {
        control::logPrintf("Host name \"%s\" of post office %s is not a plain file name: skipped\n",
                           host.c_str(), postOffice.c_str());
        return;
    }
    removeStaleAside(*base);
    repairStoreLeftUnfinished(*base, host, store::kHostUserRecordLength);
    store::KeyedStore hostStore;
    if (!hostStore.open(*base) && !hostStore.create(*base, store::kHostUserRecordLength)) {
        control::fatalExit(control::formatMessage("Error creating data file %s\n\a", host.c_str()),
                           0, 255);
    }
    if (hostStore.recordLength() != store::kHostUserRecordLength) {
        control::logPrintf("User store %s holds records of %u bytes, not %u: skipped\n",
                           host.c_str(), unsigned{hostStore.recordLength()},
                           unsigned{store::kHostUserRecordLength});
        return;
    }
    const std::string tablePath = *base + store::kTableExtension;
    const std::string tableAside = *base + kTableAsideExtension;
    const std::string headerEntry = store::makeTableHeaderEntry({host, postOffice, workgroup});
    std::optional<platform::FileStamp> stampBefore;
    platform::DosFile table =
        platform::openFile(tablePath, platform::Access::ReadWrite, platform::Sharing::DenyNone);
    if (table.isOpen()) {
        stampBefore = platform::fileStamp(tablePath);
    } else if (!announceTable(journal, host)) {
        return;
    } else if (!replaceTable(tableAside, tablePath, headerEntry) ||
               !(table = platform::openFile(tablePath, platform::Access::ReadWrite,
                                            platform::Sharing::DenyNone))
                    .isOpen()) {
        control::fatalExit(control::formatMessage("Error creating data file %s%s\n\a", host.c_str(),
                                                  store::kTableExtension),
                           0, 255);
    }
    TableImage image;
    if (!image.load(table)) {
        control::logPrintf("Error reading %s\a\n", tablePath.c_str());
        return;
    }
    if (image.count() == 0 || store::tableEntryKind(image.entry(0)) != store::kTableHeaderKind) {
        // A table without its header entry in front: the header goes in
        // front of what the file holds, written aside and renamed over.
        control::logPrintf("User table %s%s has no header entry: one is put in front\n",
                           host.c_str(), store::kTableExtension);
        const std::optional<std::string> bytes = wholeFile(table);
        (void)table.close();  // only read: nothing to lose
        if (!announceTable(journal, host)) {
            return;
        }
        if (!bytes || !replaceTable(tableAside, tablePath, headerEntry + *bytes) ||
            !(table = platform::openFile(tablePath, platform::Access::ReadWrite,
                                         platform::Sharing::DenyNone))
                 .isOpen() ||
            !image.load(table)) {
            control::logPrintf("Error writing %s\a\n", tablePath.c_str());
            return;
        }
    }

    // makeUniqueShortName asks the table in memory first; the rows of this
    // host would only ask it again, through the stale file on disk, which an
    // unsorted table can answer differently.
    addressing::MappingTable otherHosts = mapping;
    std::erase_if(otherHosts.rows, [&host](const addressing::MappingRow& row) {
        return platform::equalsIgnoreCaseAscii(row.host, host);
    });
    PostOfficePass pass(otherHosts, postOffice, host, workgroup, hostStore, image, journal);
    pass.clearSeenMarks();
    for (const ExportEntry& entry : readExport(exportFile)) {
        const bool user =
            !entry.location.empty() && (entry.location[0] == 'L' || entry.location[0] == 'R');
        const std::string name = storeName(entry.name);
        if (user && !name.empty() &&
            platform::equalsIgnoreCaseAscii(entry.postOffice, postOffice)) {
            pass.addOrVerify(name);
        }
    }
    pass.storeAddedUsers();
    pass.completePass();
    pass.cleanTable();

    // Both only read: the table's changes are in the image, written back below.
    (void)exportFile.close();
    (void)table.close();
    hostStore.close();
    if (image.changed() && !announceTable(journal, host)) {
        return;
    }
    if (image.changed() && !image.writeBack(tableAside, tablePath)) {
        control::logPrintf("Error writing %s\a\n", tablePath.c_str());
    }
    if (!stampBefore || platform::fileStamp(tablePath) != stampBefore) {
        broadcastChangedTable(context, host, onRecord(journal));
    }
}

bool runUserScan(const control::RunContext& context) {
    const std::string publicDirectory = context.publicDirectory();
    control::logMessage("Looking for cc:Mail User Directory Updates...\n");
    (void)platform::removeFile(publicDirectory + kDirectoryExportFile);  // EXPORT writes it anew

    if (runDirectoryUtility(context, "EXPORT.EXE", "EXPORT", kDirectoryExportFile) != 0) {
        control::noteWorkLeftUndone();  // the scan is due again at the next run
        return false;
    }

    const addressing::MappingTable mapping = addressing::loadMappingTable(publicDirectory);
    ScanJournal journal(publicDirectory);
    const std::vector<ScanAnnouncement> left = journal.read();
    if (const int removed =
            removeUnqueuedParcels(left, context.inDirectory(), context.inParcelDirectory())) {
        control::logPrintf(
            "Removed %d parcel(s) of directory messages a stopped user scan did "
            "not queue\n",
            removed);
    }
    const std::vector<ScanAnnouncement> recorded = recordedAnnouncements(left, mapping);
    if (!mapping.readable && recorded.empty()) {
        (void)journal.remove();  // what it held was never recorded
        return true;
    }
    beginSmf71Update(context, false, "");
    resendRecorded(context, journal, recorded);
    for (const addressing::MappingRow& row : mapping.rows) {
        if (row.postOffice.empty() && row.host.empty() && row.workgroup.empty()) {
            continue;  // a blank line; a row that names no host is logged by its pass
        }
        scanPostOffice(context, row.postOffice, row.host, row.workgroup, journal);
    }
    if (journal.failed()) {
        control::logPrintf("Error writing %s: the directory changes are left for the next scan\a\n",
                           kScanJournalFile);
        control::noteWorkLeftUndone();
        abandonSmf71Update();
        return false;
    }
    // Kept when the update could not be sent: the next scan sends it again.
    if (finishSmf71Update(context, onRecord(journal))) {
        (void)journal.remove();  // one left behind only repeats what was sent
    }
    return true;
}

}  // namespace zv::gateway::dirsync
