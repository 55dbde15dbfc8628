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
const char kWork[] = "EXPORT.$$$";
const char kDoneMark[] = "EXPORT.DON";
constexpr std::size_t kMarkLineWidth = 64;
// Three digits of extension.
constexpr std::size_t kMostDetachedFiles = 999;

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
    const JournalEntry entry{publicDirectory + record.messageName};
    if (!writeAsideAndRename(publicDirectory, deliveryRecordText(record), entry.recordPath())) {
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
    const std::optional<DeliveryRecord> record = readJournalRecord(entry);
    bool removed = true;
    for (std::size_t n = 0; record && n < record->detachedFiles.size(); ++n) {
        if (platform::fileExists(entry.detachedPath(n))) {
            removed = platform::removeFile(entry.detachedPath(n)) && removed;
        }
    }
    sim::stopPoint("zvccin-journal-dropping");
    if (platform::fileExists(entry.exportPath())) {
        removed = platform::removeFile(entry.exportPath()) && removed;
    }
    return removed && platform::removeFile(entry.recordPath());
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
