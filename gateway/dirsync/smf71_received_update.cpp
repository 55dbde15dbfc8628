// Received SMF-71 directory updates. The parcel is read line by line (each
// line with leading spaces skipped, trailing spaces and control characters
// removed, keywords without regard to case): a preamble gives the update's
// type and workgroup, [USER], [DLIST] and [D-LIST] sections give one entry
// each, everything else is ignored. Each entry is brought into the ZVCC71
// store and, as an addition or removal, into the directory import file; a
// full update ends by removing the workgroup's users it did not name.
#include <optional>
#include <string>
#include <vector>

#include "common/dos_file_name.h"
#include "common/fixed_text.h"
#include "gateway/addressing/mhs_address.h"
#include "gateway/addressing/name_forms.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "gateway/dirsync/console_spinner.h"
#include "gateway/dirsync/directory_import.h"
#include "gateway/dirsync/smf71_update.h"
#include "gateway/dirsync/store_repair.h"
#include "gateway/dirsync/subscribed_workgroups.h"
#include "gateway/store/smf71_user_store.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"

namespace zv::gateway::dirsync {
namespace {

// Longer lines keep their first 1024 bytes; the rest of such a line is
// dropped, never read as a line of its own.
constexpr std::size_t kMaxUpdateLine = 1024;
// One less than the field sizes of the store record. Text from the parcel is cut to these widths
// before it is looked up or compared, so that it matches what the store can hold.
constexpr std::size_t kMaxKey = store::kSmf71SmfNameSize - 1;
constexpr std::size_t kMaxFullName = store::kSmf71FullNameSize - 1;
constexpr std::size_t kFlagBatch = 64;  // records read at a time by the flagging pass

// Hands out the parcel as cleaned lines, reading it in blocks of 8192 bytes. A line may run across
// two blocks, because readLine goes on collecting after a refill.
class UpdateLineReader {
  public:
    explicit UpdateLineReader(platform::DosFile& file) : file_(file) {}

    // The next line, cut at its first zero byte, leading spaces skipped,
    // trailing spaces and control characters removed.
    bool readLine(std::string& line) {
        line.clear();
        // Tells the end of the file from an empty line: a lone LF sets it and returns an empty
        // line, and a last line without LF is still delivered.
        bool any = false;
        for (;;) {
            if (start_ == buffer_.size() && !fill()) {
                break;
            }
            any = true;
            const char c = buffer_[start_++];
            if (c == '\n') {
                break;
            }
            if (line.size() < kMaxUpdateLine) {
                line.push_back(c);
            }
        }
        if (!any) {
            return false;
        }
        line = line.substr(0, line.find('\0'));
        std::size_t end = line.size();
        // The cast matters: where char is signed, bytes from 0x80 up would be negative and
        // accented letters at the end of a name would be trimmed too. The CR of a CR LF end also
        // goes here.
        while (end > 0 && static_cast<unsigned char>(line[end - 1]) <= 0x20) {
            --end;
        }
        std::size_t begin = 0;
        // Only spaces are skipped in front. A line that begins with a tab keeps it and so matches
        // no section name or keyword.
        while (begin < end && line[begin] == ' ') {
            ++begin;
        }
        line = line.substr(begin, end - begin);
        return true;
    }

  private:
    platform::DosFile& file_;
    std::string buffer_;
    // Index of the next unread byte; equal to the size of buffer_ when a refill is needed, which
    // is also the state after construction.
    std::size_t start_ = 0;

    bool fill() {
        buffer_.resize(8192);
        const long got = file_.read(buffer_.data(), buffer_.size());
        buffer_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        start_ = 0;
        return got > 0;
    }
};

// The value behind a keyword, leading spaces skipped; nothing when the line
// does not begin with the keyword.
std::optional<std::string> valueOf(const std::string& line, std::string_view keyword) {
    // The keyword includes its equals sign, so "Type= FULL" yields "FULL" but "Type =FULL" does
    // not match.
    if (!platform::startsWithIgnoreCaseAscii(line, keyword)) {
        return std::nullopt;
    }
    std::size_t at = keyword.size();
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    return line.substr(at);
}

// What one section has said so far. It is acted on only when the section ends, since its lines may
// come in any order.
struct UpdateEntry {
    bool removal = false;
    bool dropped = false;  // one of the gateway's own cc:Mail users
    std::string key;
    std::string fullName;
};

// "(DELETE)" at the start of the text behind the section name and its space.
bool marksRemoval(const std::string& line) {
    // "[USER] (DELETE)" is a removal. "[USER](DELETE)" is not, because without a space there is no
    // text behind the section name.
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) {
        return false;
    }
    std::size_t at = space;
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    return platform::startsWithIgnoreCaseAscii(std::string_view(line).substr(at), "(DELETE)");
}

// Compares beginnings only, because a removal mark may follow the section name on the same line.
bool opensEntry(const std::string& line) {
    return platform::startsWithIgnoreCaseAscii(line, "[USER]") ||
           platform::startsWithIgnoreCaseAscii(line, "[DLIST]") ||
           platform::startsWithIgnoreCaseAscii(line, "[D-LIST]");
}

std::string storeRecord(const std::string& key, const std::string& fullName) {
    return store::encodeSmf71UserRecord({key, fullName, false, true});
}

// Applies one parcel. The preamble sets full_ and workgroup_, each finished entry changes the
// store and the import file, and a full update closes with completeWorkgroupUpdate. The object
// carries state from entry to entry, so it serves one parcel only.
class UpdateApplier {
  public:
    UpdateApplier(const control::RunContext& context, store::KeyedStore& smf71Store)
        : context_(context),
          store_(smf71Store),
          subscribed_(readSubscribedWorkgroups(context)),
          changes_(context) {}

    // A section has no end mark: it ends at the next line that starts with '[' or at the end of
    // the parcel. That is why the own-update test and finishEntry both appear inside the loop and
    // again after it.
    void run(platform::DosFile& parcel) {
        enum class Section { None, Preamble, Entry };
        Section section = Section::None;
        UpdateEntry entry;
        UpdateLineReader reader(parcel);
        std::string line;
        while (reader.readLine(line)) {
            if (!line.empty() && line[0] == '[') {
                // Tested as soon as the preamble is over, before the entries behind it are read,
                // so an update of the gateway's own workgroup changes nothing through them.
                if (section == Section::Preamble && isOwnUpdate()) {
                    return;
                }
                if (section == Section::Entry) {
                    finishEntry(entry);
                }
                section = Section::None;
                if (platform::equalsIgnoreCaseAscii(line, "[PREAMBLE]")) {
                    section = Section::Preamble;
                } else if (opensEntry(line)) {
                    section = Section::Entry;
                    // Starts from a blank entry, otherwise a section without a FullName= line
                    // would inherit the name of the one before.
                    entry = UpdateEntry{};
                    entry.removal = marksRemoval(line);
                }
                continue;
            }
            if (section == Section::Preamble) {
                readPreambleLine(line);
            } else if (section == Section::Entry) {
                readEntryLine(line, entry);
            }
        }
        if (section == Section::Preamble && isOwnUpdate()) {
            return;
        }
        if (section == Section::Entry) {
            finishEntry(entry);
        }
        // flagged_ is set by the first entry that has a key and is not dropped. A full update
        // without such an entry therefore removes nobody, instead of emptying the workgroup.
        if (full_ && flagged_) {
            completeWorkgroupUpdate(context_, store_, workgroup_);
        }
    }

  private:
    const control::RunContext& context_;
    store::KeyedStore& store_;
    std::vector<std::string> subscribed_;
    DirectoryChangeWriter changes_;
    bool full_ = false;
    // True once flagWorkgroupUsers has run for this parcel; it keeps later entries from setting
    // again the marks that earlier ones have cleared.
    bool flagged_ = false;
    std::string workgroup_;
    // The record last read by find, kept whole so that finishEntry can write an unchanged user
    // back as it was.
    std::string record_;

    // An empty name is never the gateway's own, so a parcel without a Work-Group= line is still
    // applied when the long name setting is empty.
    bool isOwn(const std::string& name) const {
        return !name.empty() &&
               platform::equalsIgnoreCaseAscii(name, context_.settings.smf71LongName);
    }
    bool isOwnUpdate() const { return isOwn(workgroup_); }

    void readPreambleLine(const std::string& line) {
        if (auto type = valueOf(line, "Type=")) {
            // Any type other than FULL counts as a partial update, which removes only the users it
            // marks with (DELETE).
            full_ = platform::equalsIgnoreCaseAscii(*type, "FULL");
        } else if (auto workgroup = valueOf(line, "Work-Group=")) {
            workgroup_ = *workgroup;
        }
    }

    void readEntryLine(const std::string& line, UpdateEntry& entry) {
        if (auto key = valueOf(line, "SMF-Name=")) {
            entry.key = common::cutToWidth(*key, kMaxKey);
        } else if (auto name = valueOf(line, "FullName=")) {
            entry.fullName = common::cutToWidth(*name, kMaxFullName);
        } else if (auto server = valueOf(line, "Mail-Server=")) {
            // One matching line is enough: nothing sets the flag back within the entry, and
            // finishEntry then ignores the entry whole.
            if (isOwn(*server)) {
                entry.dropped = true;
            }
        }
    }

    // The name as the cc:Mail directory lists it: first name first, then last
    // name first when the directory sorts by last name.
    std::string directoryName(const std::string& fullName) const {
        std::string name = addressing::toFirstNameFirst(fullName);
        if (context_.settings.sortByLastName) {
            name = addressing::toLastNameFirstCompact(name);
        }
        return name;
    }

    // Decides between removal, addition, rename and plain confirmation by comparing the entry with
    // the stored record of the same key. An entry without a key is ignored, since nothing could be
    // looked up for it.
    void finishEntry(UpdateEntry& entry) {
        if (entry.dropped || entry.key.empty()) {
            return;
        }
        const bool stored = store_.find(entry.key, record_);
        // Meaningful only when stored is true; otherwise record_ need not belong to this key. Each
        // use of old below depends on that.
        const store::Smf71UserRecord old = store::decodeSmf71UserRecord(record_);
        if (entry.fullName.empty()) {
            // An entry without a name keeps the stored one. A new user gets the key up to the '@':
            // "JSMITH@SALES" becomes "JSMITH", and a key without '@' is taken whole.
            entry.fullName =
                stored ? old.fullName
                       : common::cutToWidth(entry.key.substr(0, entry.key.find('@')), kMaxFullName);
        }
        // Must come before the first write to the store, because storing an entry is what takes
        // its user out of the marked set. It also comes before the subscription test: a stored
        // user of the workgroup whose entry is skipped there stays marked and is removed at the
        // end.
        if (full_ && !flagged_) {
            flagWorkgroupUsers(store_, workgroup_);
            flagged_ = true;
        }
        // An empty subscription list lets every workgroup through.
        if (!subscribed_.empty() &&
            !isSubscribedWorkgroup(subscribed_,
                                   addressing::splitUserWorkgroup(entry.key).workgroup)) {
            control::logPrintf("%s skipped, workgroup is not a subscribed workgroup.",
                               entry.key.c_str());
            return;
        }
        if (entry.removal) {
            // Removing a user the store does not know is no error and leaves no trace in the
            // import file.
            if (!stored) {
                return;
            }
            // Uses the stored name, not the one in the entry, because the directory was told the
            // stored one.
            const std::string name = directoryName(old.fullName);
            control::logPrintf("cc:  Deleting %s (%s)\n", name.c_str(), old.smfName.c_str());
            changes_.write(DirectoryChange::Removal, name, old.smfName);
            noteStoreWritten(store_.remove(old.smfName));
            return;
        }
        // Still possible after the fallback above, for example for a new user with the key
        // "@SALES".
        if (entry.fullName.empty()) {
            return;
        }
        // Cut as the store keeps it, so an unchanged name compares equal next time.
        const std::string name = common::cutToWidth(directoryName(entry.fullName), kMaxFullName);
        std::string record = storeRecord(entry.key, name);
        if (!stored) {
            control::logPrintf("cc:  Adding %s (%s)\n", name.c_str(), entry.key.c_str());
            changes_.write(DirectoryChange::Addition, name, entry.key);
        } else if (!platform::equalsIgnoreCaseAscii(old.fullName, name)) {
            control::logPrintf("cc:  Updating %s (%s)\n", name.c_str(), entry.key.c_str());
            // A rename goes out as two changes, the old name removed and then the new one added
            // under the received key.
            changes_.write(DirectoryChange::Removal, old.fullName, old.smfName);
            changes_.write(DirectoryChange::Addition, name, entry.key);
        } else {
            control::logPrintf("cc:  Verifying %s (%s)\n", name.c_str(), entry.key.c_str());
            // Writes the stored record back with only its removal mark cleared. Without that,
            // completeWorkgroupUpdate would delete a user the full update has just named.
            record = record_;
            record[store::kSmf71RemovalMarkOffset] = 0;
        }
        noteStoreWritten(store_.put(record));
    }

    // A change the store did not take is announced again by a later update.
    static void noteStoreWritten(bool written) {
        if (!written) {
            control::logPrintf("Error writing data file %s\a\n", store::kSmf71StoreName);
            control::noteWorkLeftUndone();
        }
    }
};

// Opens ZVCC71, creating it only when neither of its files exists (an
// existing store that cannot be opened is never overwritten).
bool openSmf71Store(const control::RunContext& context, store::KeyedStore& smf71Store) {
    const std::string base = context.publicDirectory() + store::kSmf71StoreName;
    // Comes before the open, so that the store is opened in its repaired state.
    repairStoreLeftUnfinished(base, store::kSmf71StoreName, store::kSmf71RecordLength);
    if (smf71Store.open(base)) {
        // The flagging pass steps through the data file by the fixed record length, so a store
        // with another length would have the wrong bytes read and marked.
        if (smf71Store.recordLength() == store::kSmf71RecordLength) {
            return true;
        }
        smf71Store.close();
        control::logPrintf("Error opening data file %s\n\a", store::kSmf71StoreName);
        return false;
    }
    if (platform::pathExists(base + store::kIndexExtension) ||
        platform::pathExists(base + store::kDataExtension)) {
        control::logPrintf("Error opening data file %s\n\a", store::kSmf71StoreName);
        return false;
    }
    if (!smf71Store.create(base, store::kSmf71RecordLength)) {
        control::logPrintf("Error creating log file %s\n\a", store::kSmf71StoreName);
        return false;
    }
    return true;
}

}  // namespace

// Returns NotHandled only when the store cannot be opened or created. A message with no parcel
// name, a refused name or a parcel that does not open is Done, and so is one whose store could not
// be flushed, which is logged and noted as work left undone.
DirectoryResult applySmf71Update(const control::RunContext& context,
                                 const std::string& parcelName) {
    store::KeyedStore smf71Store;
    if (!openSmf71Store(context, smf71Store)) {
        return DirectoryResult::NotHandled;
    }
    // The name is appended to a directory path below, so anything but a plain file name could lead
    // out of that directory.
    if (!parcelName.empty() && !common::isPlainFileName(parcelName)) {
        control::logMessage("Directory message refused: its parcel name is not a file name.\n");
    } else if (!parcelName.empty()) {
        platform::DosFile parcel =
            platform::openFile(context.outParcelDirectory() + parcelName, platform::Access::Read,
                               platform::Sharing::DenyNone);
        if (parcel.isOpen()) {
            UpdateApplier(context, smf71Store).run(parcel);
        }
    }
    // On disk before the message that carried the update is removed.
    const bool flushed = smf71Store.indexFile().flush() && smf71Store.dataFile().flush();
    smf71Store.close();
    if (!flushed) {
        control::logPrintf("Error writing data file %s\n\a", store::kSmf71StoreName);
        control::noteWorkLeftUndone();
    }
    return DirectoryResult::Done;
}

// Sets the removal mark on each stored user of the workgroup and clears it on the others. The
// clearing matters because completeWorkgroupUpdate goes by the mark alone: marks left by an
// unfinished update of another workgroup would delete its users. The marks are written straight
// into the data file, one byte each, and the record keys are not touched.
void flagWorkgroupUsers(store::KeyedStore& smf71Store, const std::string& workgroup) {
    control::logPrintf("Flagging users from workgroup %s for update...", workgroup.c_str());
    platform::DosFile& data = smf71Store.dataFile();
    const std::size_t length = store::kSmf71RecordLength;
    std::string batch(length * kFlagBatch, '\0');
    for (std::int64_t offset = 0;; offset += static_cast<std::int64_t>(batch.size())) {
        const long got = data.readAt(offset, batch.data(), batch.size());
        if (got <= 0) {
            break;
        }
        // Counts whole records only; a partial one at the end is left alone. With 100 records the
        // first read gives 64 and the second 36, which is less than a full batch and ends the
        // loop.
        const std::size_t records = static_cast<std::size_t>(got) / length;
        for (std::size_t i = 0; i < records; ++i) {
            advanceSpinner();
            const std::string_view record(batch.data() + i * length, length);
            // A zero here means the slot holds no current user, so its old contents are neither
            // compared nor marked.
            if (record[store::kSmf71InUseOffset] == 0) {
                continue;
            }
            const bool inWorkgroup = platform::equalsIgnoreCaseAscii(
                addressing::parseMhsAddress(store::recordKey(record)).workgroup, workgroup);
            const char mark = inWorkgroup ? 1 : 0;
            // Writes only where the mark changes, which spares a disk write for each record that
            // is already right.
            if (record[store::kSmf71RemovalMarkOffset] != mark) {
                (void)data.writeAt(
                    offset + static_cast<std::int64_t>(i * length + store::kSmf71RemovalMarkOffset),
                    &mark, 1);
            }
        }
        if (records < kFlagBatch) {
            break;
        }
    }
    control::logMessage("\n");
}

// Deletes the users whose mark is still set, which are those the full update did not confirm. The
// workgroup name serves the log line only, so flagWorkgroupUsers must have run for the same update
// first.
void completeWorkgroupUpdate(const control::RunContext& context, store::KeyedStore& smf71Store,
                             const std::string& workgroup) {
    control::logPrintf("Completing full update of workgroup %s...", workgroup.c_str());
    DirectoryChangeWriter changes(context);
    std::string record;
    std::uint32_t position = 0;
    // After a successful removal the position stays, because the following record has moved into
    // it. With A, B and C and only B marked, B is removed at position 1 and C is then read at
    // position 1.
    while (smf71Store.readAt(position, record)) {
        advanceSpinner();
        const store::Smf71UserRecord user = store::decodeSmf71UserRecord(record);
        if (!user.removalMark) {
            ++position;
            continue;
        }
        const std::string name = context.settings.sortByLastName
                                     ? addressing::toLastNameFirstCompact(user.fullName)
                                     : addressing::toFirstNameFirst(user.fullName);
        control::logPrintf("\ncc:  Deleting %s (%s) ", name.c_str(), user.smfName.c_str());
        // Announces the removal to the directory import before the record goes, while the name and
        // key are at hand.
        changes.write(DirectoryChange::Removal, name, user.smfName);
        if (!smf71Store.remove(user.smfName)) {
            ++position;  // the next record, so that the walk always ends
        }
    }
    control::logMessage("\n");
}

}  // namespace zv::gateway::dirsync
