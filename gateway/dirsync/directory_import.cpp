// The directory import file ZVCCMAIL.IMP and its producers. The file is only
// ever appended to (opened, appended, closed for every entry) until an import
// run that IMPORT.EXE accepts deletes it. An append that fails part way is
// cut off again, and a file a stopped run left with an unfinished last line
// is cut back to its last line end before the next entry. Before IMPORT.EXE
// is given the file, its whole entries are written anew under a work name
// and renamed into place (an incomplete one is left out), so the utility
// only ever reads a file written whole. Names and addresses reach it from
// other hosts' tables and updates: one holding a control character (which
// could break the file's lines), or an entry without a name (which IMPORT.EXE
// would refuse, keeping the file and every later entry waiting), is refused
// with a log line.
#include "gateway/dirsync/directory_import.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "common/log_text.h"
#include "common/site_names.h"
#include "common/whole_file.h"
#include "gateway/addressing/mapping_table.h"
#include "gateway/addressing/mhs_address.h"
#include "gateway/addressing/name_forms.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "gateway/dirsync/directory_utility.h"
#include "gateway/dirsync/queue_file.h"
#include "gateway/dirsync/subscribed_workgroups.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/keyed_store.h"
#include "gateway/store/record_fields.h"
#include "gateway/store/smf71_user_store.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"

namespace zv::gateway::dirsync {

namespace {

using common::printableText;

constexpr std::int8_t kReceivedUserKind = 8;

bool hasControlCharacter(std::string_view text) {
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            return true;
        }
    }
    return false;
}

// Reads a table file entry by entry in large blocks. A file that cannot be
// opened reads as empty; a partial last entry ends it.
class TableReader {
  public:
    explicit TableReader(const std::string& path)
        : file_(platform::openFile(path, platform::Access::Read, platform::Sharing::DenyNone)) {}

    bool next(std::string& entry) {
        if (at_ + store::kTableEntrySize > buffer_.size()) {
            if (!refill()) {
                return false;
            }
        }
        entry.assign(buffer_, at_, store::kTableEntrySize);
        at_ += store::kTableEntrySize;
        return true;
    }

  private:
    platform::DosFile file_;
    std::string buffer_;
    std::size_t at_ = 0;

    bool refill() {
        if (!file_.isOpen()) {
            return false;
        }
        buffer_.erase(0, at_);
        at_ = 0;
        char block[64 * 1024];
        while (buffer_.size() < store::kTableEntrySize) {
            const long got = file_.read(block, sizeof block);
            if (got <= 0) {
                (void)file_.close();  // only read: nothing to lose
                return false;
            }
            buffer_.append(block, static_cast<std::size_t>(got));
        }
        return true;
    }
};

std::string headerWorkgroup(std::string_view header) {
    return store::textField(header, store::kTableHeaderWorkgroupOffset,
                            store::kTableHeaderWorkgroupSize);
}

std::string entryShortName(std::string_view entry) {
    return store::textField(entry, store::kTableShortNameOffset, store::kTableShortNameSize);
}

std::string entryFullName(std::string_view entry) {
    return store::textField(entry, store::kTableFullNameOffset, store::kTableFullNameSize);
}

// Logs the change with `format` (full name, short name, workgroup) and writes it.
void tableChange(const control::RunContext& context, DirectoryChangeWriter& writer,
                 DirectoryChange change, const char* format, std::string entry,
                 const std::string& workgroup) {
    if (!acceptTableEntry(context, entry)) {
        return;
    }
    const std::string fullName = entryFullName(entry);
    const std::string shortName = entryShortName(entry);
    control::logPrintf(format, printableText(fullName).c_str(), printableText(shortName).c_str(),
                       printableText(workgroup).c_str());
    writer.write(change, fullName, shortName + "@" + workgroup);
}

// Positions the file behind its last complete line, cutting off an unfinished
// line a stopped run left at its end; that position, or nothing on an error.
std::optional<std::int64_t> endOfLastLine(platform::DosFile& file) {
    const std::optional<std::int64_t> length = file.seekEnd();
    if (!length) {
        return std::nullopt;
    }
    std::int64_t end = *length;
    char block[512];
    while (end > 0) {
        const std::int64_t from = std::max<std::int64_t>(0, end - std::int64_t{sizeof block});
        const auto size = static_cast<std::size_t>(end - from);
        if (!file.seek(from) || file.read(block, size) != static_cast<long>(size)) {
            return std::nullopt;
        }
        std::size_t at = size;
        while (at > 0 && block[at - 1] != '\n') {
            --at;
        }
        if (at > 0) {
            end = from + static_cast<std::int64_t>(at);
            break;
        }
        end = from;
    }
    if (end != *length && !file.truncate(end)) {
        return std::nullopt;
    }
    return file.seek(end) ? std::optional<std::int64_t>(end) : std::nullopt;
}

}  // namespace

// The host stores of the mapping table's rows, each base path once. The
// first kMaxHeldStores stay open for the pass; a further one is opened for
// each lookup, so a long table cannot run the process out of handles.
struct DirectoryChangeWriter::HostStores {
    static constexpr std::size_t kMaxHeldStores = 64;
    struct Host {
        std::string base;
        bool held = false;
        store::KeyedStore store;  // open when held and it could be opened
    };
    std::vector<Host> hosts;

    explicit HostStores(const std::string& publicDirectory) {
        const addressing::MappingTable mapping = addressing::loadMappingTable(publicDirectory);
        for (const addressing::MappingRow& row : mapping.rows) {
            const std::optional<std::string> base = addressing::hostFileBase(mapping, row.host);
            if (!base || std::any_of(hosts.begin(), hosts.end(),
                                     [&base](const Host& host) { return host.base == *base; })) {
                continue;
            }
            Host& host = hosts.emplace_back();
            host.base = *base;
            host.held = hosts.size() <= kMaxHeldStores;
            if (host.held) {
                // One that cannot be opened stays closed and finds nobody, as a
                // missing store does.
                (void)host.store.open(host.base, true);
            }
        }
    }
};

DirectoryChangeWriter::DirectoryChangeWriter(const control::RunContext& context)
    : context_(context) {}

DirectoryChangeWriter::~DirectoryChangeWriter() {
    if (written_) {
        platform::DosFile file = platform::openFile(
            context_.publicDirectory() + kDirectoryImportFile, platform::Access::ReadWrite);
        (void)file.flush();
    }
}

std::string toCcMailDirectoryForm(const control::RunContext& context, std::string_view name) {
    return context.settings.sortByLastName ? addressing::toLastNameFirst(name)
                                           : addressing::toFirstNameFirst(name);
}

bool isServedCcMailUser(const control::RunContext& context, std::string_view name) {
    return DirectoryChangeWriter(context).isServedCcMailUser(name);
}

void writeDirectoryChange(const control::RunContext& context, DirectoryChange change,
                          std::string_view name, std::string_view mhsAddress) {
    DirectoryChangeWriter(context).write(change, name, mhsAddress);
}

bool DirectoryChangeWriter::isServedCcMailUser(std::string_view name) {
    const std::string v1 = addressing::toFirstNameFirst(addressing::toLastNameFirstCompact(name));
    const std::string v2 = addressing::toLastNameFirstCompact(v1);
    const std::string v3 = addressing::toLastNameFirst(v2);
    if (!hosts_) {
        hosts_ = std::make_unique<HostStores>(context_.publicDirectory());
    }
    std::string record;
    for (HostStores::Host& host : hosts_->hosts) {
        store::KeyedStore once;
        if (!host.held && !once.open(host.base, true)) {
            continue;
        }
        store::KeyedStore& hostStore = host.held ? host.store : once;
        if (!hostStore.isOpen()) {
            continue;
        }
        for (const std::string* variant : {&v1, &v2, &v3}) {
            if (!variant->empty() && hostStore.find(*variant, record)) {
                return true;
            }
        }
    }
    return false;
}

void DirectoryChangeWriter::write(DirectoryChange change, std::string_view name,
                                  std::string_view mhsAddress) {
    const bool addition = change == DirectoryChange::Addition;
    if (isServedCcMailUser(name)) {
        control::logPrintf("User %s, not %s, already defined on a cc:Mail Post Office.\n",
                           printableText(name).c_str(), addition ? "added" : "deleted");
        return;
    }
    if (name.empty()) {
        control::logPrintf("User (%s) not %s: no name\n", printableText(mhsAddress).c_str(),
                           addition ? "added" : "deleted");
        return;
    }
    if (hasControlCharacter(name) || hasControlCharacter(mhsAddress)) {
        control::logPrintf("User %s (%s) not %s: control characters in the name or address\n",
                           printableText(name).c_str(), printableText(mhsAddress).c_str(),
                           addition ? "added" : "deleted");
        return;
    }
    const std::string path = context_.publicDirectory() + kDirectoryImportFile;
    platform::DosFile file =
        platform::openFile(path, platform::Access::ReadWrite, platform::Sharing::DenyNone);
    if (!file.isOpen()) {
        file = platform::createFile(path);
    }
    if (!file.isOpen()) {
        control::logPrintf("Error creating %s\a\n", kDirectoryImportFile);
        control::noteWorkLeftUndone();
        failed_ = true;
        return;
    }
    const std::string entry =
        "Name: " + toCcMailDirectoryForm(context_, name) + "\r\nLocn: " + (addition ? "L" : "DL") +
        "\r\nAddr: " + context_.settings.gatewayName + " " + std::string(mhsAddress) + "\r\n";
    const std::optional<std::int64_t> end = endOfLastLine(file);
    if (!end || !file.write(entry)) {
        if (end) {
            (void)file.truncate(*end);  // no part of an entry stays behind
        }
        control::logPrintf("Error writing %s\a\n", kDirectoryImportFile);
        control::noteWorkLeftUndone();
        failed_ = true;
    } else {
        written_ = true;
    }
    // The file is written whole again and flushed when it is settled before its import.
    (void)file.close();
}

bool acceptTableEntry(const control::RunContext& context, std::string& entry) {
    if (entry.size() < store::kTableEntrySize) {
        entry.resize(store::kTableEntrySize, '\0');
    }
    const int kind = store::tableEntryKind(entry);
    if (kind != store::kTableUserKind && kind != kReceivedUserKind) {
        return false;
    }
    std::string fullName = entryFullName(entry);
    if (!fullName.empty() && fullName[0] == '.') {
        return false;
    }
    const std::string shortName = entryShortName(entry);
    if (platform::equalsIgnoreCaseAscii(shortName, "-POST-") ||
        platform::equalsIgnoreCaseAscii(shortName, "-PM4WARD")) {
        return false;
    }
    if (fullName.empty()) {
        fullName = shortName;
    }
    std::fill(entry.begin() + store::kTableFullNameOffset, entry.end(), '\0');
    store::putTextField(entry, store::kTableFullNameOffset, store::kTableFullNameSize,
                        toCcMailDirectoryForm(context, fullName));
    return true;
}

bool importTableDifferences(const control::RunContext& context, const std::string& oldTable,
                            const std::string& newTable) {
    TableReader oldReader(oldTable);
    TableReader newReader(newTable);
    std::string o;
    std::string n;
    bool haveOld = oldReader.next(o);
    bool haveNew = newReader.next(n);
    const std::string oldWorkgroup = haveOld ? headerWorkgroup(o) : std::string();
    const std::string newWorkgroup = haveNew ? headerWorkgroup(n) : std::string();
    const char* const deleting = "cc:  Deleting %s (%s@%s)\n";
    const char* const adding = "cc:  Adding %s (%s@%s)\n";
    DirectoryChangeWriter writer(context);
    while (haveOld || haveNew) {
        const int order = !haveNew ? -1 : !haveOld ? 1 : store::compareTableEntries(o, n);
        if (order < 0) {
            tableChange(context, writer, DirectoryChange::Removal, deleting, o, oldWorkgroup);
            haveOld = oldReader.next(o);
        } else if (order > 0) {
            tableChange(context, writer, DirectoryChange::Addition, adding, n, newWorkgroup);
            haveNew = newReader.next(n);
        } else {
            if (!platform::equalsIgnoreCaseAscii(entryFullName(o), entryFullName(n)) ||
                !platform::equalsIgnoreCaseAscii(oldWorkgroup, newWorkgroup)) {
                tableChange(context, writer, DirectoryChange::Removal, deleting, o, oldWorkgroup);
                tableChange(context, writer, DirectoryChange::Addition, adding, n, newWorkgroup);
            }
            haveOld = oldReader.next(o);
            haveNew = newReader.next(n);
        }
    }
    return !writer.failed();
}

bool runFullCcMailUpdate(const control::RunContext& context) {
    const std::vector<std::string> subscribed = readSubscribedWorkgroups(context);
    control::logMessage("Generating full directory update to cc:Mail...\n");
    const std::string publicDirectory = context.publicDirectory();
    DirectoryChangeWriter writer(context);

    platform::FileSearch search;
    for (bool found = search.first(publicDirectory + "*" + common::kReceivedTableExtension); found;
         found = search.next()) {
        TableReader reader(publicDirectory + search.entry().name);
        std::string entry;
        if (!reader.next(entry)) {
            continue;
        }
        const std::string workgroup = headerWorkgroup(entry);
        while (reader.next(entry)) {
            tableChange(context, writer, DirectoryChange::Addition, "cc:Mail:  Adding %s (%s@%s)\n",
                        entry, workgroup);
        }
    }

    store::KeyedStore smf71Store;
    const control::GatewaySettings& settings = context.settings;
    if (!settings.smf71LongName.empty() && !settings.smf71DirSyncWith.empty() &&
        smf71Store.open(publicDirectory + store::kSmf71StoreName, true)) {
        std::string record;
        for (std::uint32_t position = 0; smf71Store.readAt(position, record); ++position) {
            const store::Smf71UserRecord user = store::decodeSmf71UserRecord(record);
            if (user.fullName.empty()) {
                continue;
            }
            if (!subscribed.empty() &&
                !isSubscribedWorkgroup(subscribed,
                                       addressing::splitUserWorkgroup(user.smfName).workgroup)) {
                continue;
            }
            const std::string name = toCcMailDirectoryForm(context, user.fullName);
            control::logPrintf("cc:Mail:  Adding %s (%s)\n", name.c_str(), user.smfName.c_str());
            writer.write(DirectoryChange::Addition, name, user.smfName);
        }
        smf71Store.close();
    }
    control::logMessage("cc:Mail Directory Update Complete.\n");
    return !writer.failed();
}

void runDirectoryImport(const control::RunContext& context) {
    const std::string path = context.publicDirectory() + kDirectoryImportFile;
    if (!platform::fileExists(path)) {
        return;
    }
    switch (settleDirectoryImportFile(context.publicDirectory())) {
        case ImportFileState::Whole:
            break;
        case ImportFileState::Empty:
            (void)platform::removeFile(path);  // an empty file is found empty again
            return;
        case ImportFileState::Failed:
            control::logPrintf("Error writing %s\a\n", kDirectoryImportFile);
            control::noteWorkLeftUndone();
            return;
    }
    const int result = runDirectoryUtility(context, "IMPORT.EXE", "IMPORT", kDirectoryImportFile);
    if (result == 0 || result == 2) {
        // One left behind would be imported again by the next run.
        if (const platform::DosResult removed = platform::removeFile(path); !removed) {
            control::logPrintf("Error deleting %s (DOS error %d)\n", path.c_str(), removed.error());
            control::noteWorkLeftUndone();
        }
    } else {
        // The entries wait in the file for a later run.
        control::noteWorkLeftUndone();
    }
}

ImportFileState settleDirectoryImportFile(const std::string& publicDirectory) {
    const std::string path = publicDirectory + kDirectoryImportFile;
    const std::optional<std::string> content = common::readWholeFile(path);
    if (!content) {
        return ImportFileState::Failed;
    }
    std::string whole;
    whole.reserve(content->size());
    std::size_t dropped = 0;
    std::vector<std::string_view> lines;  // complete lines, with their ends
    for (std::size_t at = 0; at < content->size();) {
        const std::size_t end = content->find('\n', at);
        if (end == std::string::npos) {
            ++dropped;  // an unfinished last line
            break;
        }
        lines.emplace_back(content->data() + at, end + 1 - at);
        at = end + 1;
    }
    for (std::size_t i = 0; i < lines.size();) {
        if (i + 2 < lines.size() && lines[i].starts_with("Name:") &&
            lines[i + 1].starts_with("Locn:") && lines[i + 2].starts_with("Addr:")) {
            for (std::size_t j = i; j < i + 3; ++j) {
                whole.append(lines[j]);
            }
            i += 3;
        } else {
            ++dropped;
            ++i;
        }
    }
    if (dropped > 0) {
        control::logPrintf("%s: an incomplete entry left by a stopped run is taken out.\n",
                           kDirectoryImportFile);
    }
    if (whole.empty()) {
        return ImportFileState::Empty;
    }
    // The file the utility reads is always one written whole and renamed into place.
    const std::string work = publicDirectory + kDirectoryImportWorkFile;
    platform::DosFile file = platform::createFile(work);
    const bool written = file.isOpen() && file.write(whole) && file.flush();
    if (!file.close() || !written || !platform::replaceFile(work, path)) {
        (void)platform::removeFile(work);  // after a failure: best effort
        return ImportFileState::Failed;
    }
    return ImportFileState::Whole;
}

}  // namespace zv::gateway::dirsync
