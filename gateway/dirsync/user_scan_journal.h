// PUBLIC\ZVCCMAIL.ANN, the user scan's record of what it is going to
// announce: every user it adds to or removes from a host user store (the
// entry of the SMF-71 update) and every host user table it changes (the
// broadcast to the exchange partners) is on disk here before the store or
// the table records it, and the file goes once the scan sent them all. A
// scan that stops in between leaves the file; the next scan sends first
// what the stores did record, so a stop repeats an announcement at worst.
// The names of each directory message and its parcel are on record too
// before either is put in place, so that the next scan can remove a parcel
// whose message never reached IN\.
#pragma once

#include <string>
#include <vector>

#include "gateway/addressing/mapping_table.h"
#include "gateway/store/host_user_store.h"

namespace zv::gateway::dirsync {

inline constexpr const char* kScanJournalFile = "ZVCCMAIL.ANN";

struct ScanAnnouncement {
    enum class Kind { Create, Delete, Table, Queued };
    Kind kind = Kind::Table;
    std::string host{};            // the host whose store or table changes
    std::string workgroup{};       // Create and Delete: the workgroup of the entry
    store::HostUserRecord user{};  // Create and Delete: full name (the key) and short name
    std::string parcel{};          // Queued: the parcel's name in IPARCEL\ (may be empty)
    std::string message{};         // Queued: the message's name in IN\ .
    friend bool operator==(const ScanAnnouncement& a, const ScanAnnouncement& b) {
        return a.kind == b.kind && a.host == b.host && a.workgroup == b.workgroup &&
               a.user.fullName == b.user.fullName && a.user.shortName == b.user.shortName &&
               a.parcel == b.parcel && a.message == b.message;
    }
};

class ScanJournal {
  public:
    explicit ScanJournal(const std::string& publicDirectory);

    // What the file holds: the announcements of a scan that stopped before
    // it sent them (whole lines only; a line cut by the stop is no record).
    std::vector<ScanAnnouncement> read() const;

    // Notes an announcement; it is on disk after the next makeDurable.
    void add(const ScanAnnouncement& announcement);
    // Puts the noted announcements on disk (appended and flushed; the first
    // time, the file is written anew beside and renamed over a left one).
    // Once this fails it keeps failing: the scan must change nothing more.
    bool makeDurable();
    bool failed() const { return failed_; }
    // Everything was sent: the file goes.
    bool remove();

  private:
    std::string path_;
    std::string noted_;  // lines not yet on disk
    bool started_ = false;
    bool failed_ = false;
};

// The announcements of `left` that the host stores recorded, in their order:
// a create whose user the store holds under the same short name, a delete
// whose user it lacks, and every table. The others were never recorded; the
// scan decides them again. Stores left unfinished are repaired first.
std::vector<ScanAnnouncement> recordedAnnouncements(const std::vector<ScanAnnouncement>& left,
                                                    const addressing::MappingTable& mapping);

// Removes the parcel of each Queued record of `left` whose message is not in
// IN\ (neither under its name nor under that name with an extension, as while
// MHS takes it): a stop came between the two. The number removed.
int removeUnqueuedParcels(const std::vector<ScanAnnouncement>& left, const std::string& inDirectory,
                          const std::string& parcelDirectory);

}  // namespace zv::gateway::dirsync
