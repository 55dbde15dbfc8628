// Journal entries as files of PUBLIC\: made and rolled back by renames
// within the directory (nothing is copied), removed by removals.
#include "gateway/outbound/export_journal.h"

#include "common/dos_file_name.h"
#include "common/line_reader.h"
#include "platform/dos_file.h"
#include "sim/stop_point.h"

namespace zv::gateway::outbound {

namespace {

const char kRecordPattern[] = "????????.SNT";
const char kSpareExtension[] = ".SNX";
const char kSparePattern[] = "????????.SNX";
const char kWork[] = "EXPORT.$$$";
const char kDoneMark[] = "EXPORT.DON";
constexpr std::size_t kMarkLineWidth = 64;
// Three digits of extension.
constexpr std::size_t kMostDetachedFiles = 999;
// A group's worth: the records its commit drops serve the next group.
constexpr std::size_t kMostSpareRecords = 32;

// The records of dropped entries, renamed aside for the next entries to be
// written into: a file system then neither frees nor allocates a file for
// each message, which on some (ext4 without a journal above all) costs
// more than writing the record.
std::vector<std::string>& spareRecords() {
    static std::vector<std::string> spares;
    return spares;
}

bool inDirectory(const std::string& path, const std::string& directory) {
    return path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
           path.find('\\', directory.size()) == std::string::npos;
}

// Writes `text` into a spare record of the directory and moves it to
// `target`; false when no spare could take it (a spare that failed is
// removed).
bool writeIntoSpare(const std::string& directory, const std::string& text,
                    const std::string& target) {
    std::vector<std::string>& spares = spareRecords();
    while (!spares.empty()) {
        const std::string spare = std::move(spares.back());
        spares.pop_back();
        if (!inDirectory(spare, directory)) {
            continue;
        }
        platform::DosFile file = platform::openFile(spare, platform::Access::Write);
        if (!file.isOpen()) {
            continue;
        }
        const auto size = static_cast<std::int64_t>(text.size());
        const bool written =
            file.writeAt(0, text.data(), text.size()) &&
            (file.lengthAtOpen().value_or(size + 1) <= size || file.truncate(size));
        sim::stopPoint("zvccin-journal-spare");
        if (file.close() && written && platform::moveFileOver(spare, target)) {
            return true;
        }
        (void)platform::removeFile(spare);
        return false;
    }
    return false;
}

bool writeAsideAndRename(const std::string& directory, const std::string& text,
                         const std::string& target) {
    const std::string aside = directory + kWork;
    platform::DosFile file = platform::createFile(aside);
    const bool written = file.isOpen() && file.write(text);
    if (!file.close() || !written || !platform::moveFileOver(aside, target)) {
        (void)platform::removeFile(aside);
        return false;
    }
    return true;
}

// True when the file is gone, removed now or missing already.
bool removedOrMissing(const std::string& path) {
    const platform::DosResult result = platform::removeFile(path);
    return result || result.error() == platform::kDosFileNotFound;
}

std::string directoryOf(const JournalEntry& entry) {
    return entry.stem.substr(0, entry.stem.rfind('\\') + 1);
}

}  // namespace

std::string JournalEntry::detachedPath(std::size_t n) const {
    std::string digits = std::to_string(n + 1);
    return stem + "." + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

std::optional<JournalEntry> journalExport(const std::string& publicDirectory,
                                          const DeliveryRecord& record) {
    if (record.detachedFiles.size() > kMostDetachedFiles) {
        return std::nullopt;
    }
    JournalEntry entry{publicDirectory + record.messageName};
    entry.detachedCount = record.detachedFiles.size();
    // A message name is free again once MHS took the message, while an entry
    // of an earlier message under it may still wait for its drop: that one
    // is not written over.
    if (platform::fileExists(entry.recordPath()) || platform::fileExists(entry.exportPath())) {
        return std::nullopt;
    }
    const std::string text = deliveryRecordText(record);
    if (!writeIntoSpare(publicDirectory, text, entry.recordPath()) &&
        !writeAsideAndRename(publicDirectory, text, entry.recordPath())) {
        return std::nullopt;
    }
    bool moved = true;
    for (std::size_t n = 0; n < record.detachedFiles.size() && moved; ++n) {
        // A file item whose file the utility did not leave has nothing to keep.
        const std::string detached = publicDirectory + record.detachedFiles[n];
        moved = !platform::fileExists(detached) ||
                static_cast<bool>(platform::renameFile(detached, entry.detachedPath(n)));
    }
    sim::stopPoint("zvccin-journal-making");
    if (!moved || !platform::renameFile(publicDirectory + kExportFile, entry.exportPath())) {
        // What cannot be put back now is put back at the next start.
        (void)rollBackEntry(publicDirectory, entry);
        return std::nullopt;
    }
    sim::stopPoint("zvccin-journal-entry");
    return entry;
}

bool rewriteJournalRecord(const JournalEntry& entry, const DeliveryRecord& record) {
    return writeAsideAndRename(directoryOf(entry), deliveryRecordText(record), entry.recordPath());
}

std::optional<DeliveryRecord> readJournalRecord(const JournalEntry& entry) {
    platform::DosFile file = platform::openFile(entry.recordPath(), platform::Access::Read);
    return file.isOpen() ? readDeliveryRecord(file) : std::nullopt;
}

std::vector<JournalEntry> journalEntries(const std::string& publicDirectory) {
    std::vector<JournalEntry> entries;
    platform::FileSearch search;
    if (search.first(publicDirectory + kRecordPattern)) {
        do {
            const std::string& name = search.entry().name;
            entries.push_back({publicDirectory + name.substr(0, name.size() - 4)});
        } while (search.next());
    }
    return entries;
}

bool isFinishedEntry(const JournalEntry& entry) {
    return platform::fileExists(entry.exportPath());
}

bool rollBackEntry(const std::string& publicDirectory, const JournalEntry& entry) {
    // Without a whole record nothing was moved yet: the record is written first.
    if (const std::optional<DeliveryRecord> record = readJournalRecord(entry)) {
        for (std::size_t n = 0; n < record->detachedFiles.size(); ++n) {
            if (platform::fileExists(entry.detachedPath(n)) &&
                !platform::renameFile(entry.detachedPath(n),
                                      publicDirectory + record->detachedFiles[n])) {
                return false;
            }
        }
    }
    return static_cast<bool>(platform::removeFile(entry.recordPath()));
}

bool markEntriesDone(const std::string& publicDirectory, const std::vector<JournalEntry>& entries) {
    std::string text;
    for (const JournalEntry& entry : entries) {
        text += entry.stem.substr(entry.stem.rfind('\\') + 1) + "\r\n";
    }
    return writeAsideAndRename(publicDirectory, text, publicDirectory + kDoneMark);
}

void clearEntriesDone(const std::string& publicDirectory) {
    (void)platform::removeFile(publicDirectory + kDoneMark);
}

bool dropJournalEntry(const JournalEntry& entry) {
    // Detached files first, the record last: an entry never lacks its
    // record or holds its export without the files it names.
    std::size_t detached = entry.detachedCount.value_or(0);
    if (!entry.detachedCount) {
        const std::optional<DeliveryRecord> record = readJournalRecord(entry);
        detached = record ? record->detachedFiles.size() : 0;
    }
    bool removed = true;
    for (std::size_t n = 0; n < detached; ++n) {
        removed = removedOrMissing(entry.detachedPath(n)) && removed;
    }
    sim::stopPoint("zvccin-journal-dropping");
    removed = removedOrMissing(entry.exportPath()) && removed;
    if (!removed) {
        return false;
    }
    // Kept aside as a spare, the record has left the journal all the same.
    std::vector<std::string>& spares = spareRecords();
    const std::string spare = entry.stem + kSpareExtension;
    if (spares.size() < kMostSpareRecords && platform::renameFile(entry.recordPath(), spare)) {
        spares.push_back(spare);
        return true;
    }
    return static_cast<bool>(platform::removeFile(entry.recordPath()));
}

void removeSpareRecords(const std::string& publicDirectory) {
    std::vector<std::string>& spares = spareRecords();
    std::erase_if(spares,
                  [&](const std::string& spare) { return inDirectory(spare, publicDirectory); });
    // Those of this run and of any run stopped before it removed its own.
    platform::FileSearch search;
    if (search.first(publicDirectory + kSparePattern)) {
        do {
            (void)platform::removeFile(publicDirectory + search.entry().name);
        } while (search.next());
    }
}

void removeDoneEntries(const std::string& publicDirectory) {
    platform::DosFile mark =
        platform::openFile(publicDirectory + kDoneMark, platform::Access::Read);
    if (!mark.isOpen()) {
        return;
    }
    common::LineReader reader(mark, kMarkLineWidth);
    std::string name;
    bool removed = true;
    while (reader.readLine(name)) {
        const JournalEntry entry{publicDirectory + name};
        if (common::isPlainFileName(name) && platform::fileExists(entry.recordPath())) {
            removed = dropJournalEntry(entry) && removed;
        }
    }
    (void)mark.close();  // only read
    if (removed) {
        clearEntriesDone(publicDirectory);
    }
}

}  // namespace zv::gateway::outbound
