// The journal of delivered exports, kept in PUBLIC\ under the name of the
// message each became for MHS (IN\XXXXXXXX) until that message is on the
// disk there: XXXXXXXX.SNT the delivery record, XXXXXXXX.SN0 the export
// (EXPORT.DAT renamed), XXXXXXXX.001 and on its detached files, in the
// record's order. The record goes in first and the export last, so an entry
// without its export was stopped while it was made (the export is still
// EXPORT.DAT) and is rolled back. The entries of a group that is in place
// are first marked done together (PUBLIC\EXPORT.DON), then removed; the
// records of up to a group of them are kept aside as XXXXXXXX.SNX for the
// next entries to be written into, until the journal is left.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gateway/outbound/delivery_record.h"

namespace zv::gateway::outbound {

inline constexpr const char* kExportFile = "EXPORT.DAT";

// An entry: PUBLIC\ and the message name ("C:\...\PUBLIC\XXXXXXXX").
struct JournalEntry {
    JournalEntry() = default;
    JournalEntry(std::string entryStem) : stem(std::move(entryStem)) {}  // NOLINT: implicit
    std::string stem;
    // How many detached files its record names, when this process wrote it.
    std::optional<std::size_t> detachedCount;
    std::string recordPath() const { return stem + ".SNT"; }
    std::string exportPath() const { return stem + ".SN0"; }
    // The n-th detached file of the record (0 the first).
    std::string detachedPath(std::size_t n) const;
};

// Moves PUBLIC\EXPORT.DAT and the record's detached files into a new entry
// named after the record's message; nothing when it could not be made
// (everything put back).
std::optional<JournalEntry> journalExport(const std::string& publicDirectory,
                                          const DeliveryRecord& record);

// Replaces an entry's record (written aside, renamed over it).
bool rewriteJournalRecord(const JournalEntry& entry, const DeliveryRecord& record);
std::optional<DeliveryRecord> readJournalRecord(const JournalEntry& entry);

// The entries of PUBLIC\, finished or not, oldest first.
std::vector<JournalEntry> journalEntries(const std::string& publicDirectory);
// An entry that holds its export.
bool isFinishedEntry(const JournalEntry& entry);
// Moves an unfinished entry's detached files back into PUBLIC\ and removes
// it; false (the entry stays) when a file cannot be moved back.
bool rollBackEntry(const std::string& publicDirectory, const JournalEntry& entry);

// Names the entries of a group that is durable in place, in one step,
// before they are removed one by one: a stop in between removes the rest
// instead of delivering them again. False when it could not be written.
bool markEntriesDone(const std::string& publicDirectory, const std::vector<JournalEntry>& entries);
void clearEntriesDone(const std::string& publicDirectory);
// Removes an entry, its detached files first and its record last; false
// when a file of it stays.
bool dropJournalEntry(const JournalEntry& entry);
// Removes the entries a stopped run marked done.
void removeDoneEntries(const std::string& publicDirectory);
// Removes the records kept aside, this run's and any a stopped run left.
void removeSpareRecords(const std::string& publicDirectory);

}  // namespace zv::gateway::outbound
