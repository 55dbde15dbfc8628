// The group commit. The data are flushed before the renames, so a name in
// IN\ or IPARCEL\ stands for a whole file even after the machine stopped,
// and the names are flushed after them, before the journal entries go. The
// file system is flushed whole (syncfs) rather than file by file: one
// commit of its journal for the group, and a rename into place is on the
// disk with it whichever directories it changed.
#include "gateway/outbound/outbound_group.h"

#include "gateway/control/activity_log.h"
#include "gateway/control/fatal_exit.h"
#include "gateway/control/run_outcome.h"
#include "platform/dos_file.h"
#include "sim/stop_point.h"

namespace zv::gateway::outbound {

namespace {

OutboundGroup* activeGroup = nullptr;

// Run by every exit, the fatal ones too, before the log is closed.
void commitActiveGroup() {
    if (activeGroup != nullptr) {
        activeGroup->finish();
    }
}

}  // namespace

OutboundGroup::OutboundGroup(const control::RunContext& context)
    : publicDirectory_(context.publicDirectory()),
      inDirectory_(context.inDirectory()),
      parcelDirectory_(context.inParcelDirectory()),
      outer_(activeGroup) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        control::registerCleanUp(commitActiveGroup);
    }
    // Opened before anything is written, to hear of every write-back error.
    flushOpen_ = flush_.open({inDirectory_, parcelDirectory_});
    activeGroup = this;
}

OutboundGroup::~OutboundGroup() {
    finish();
    activeGroup = outer_;
}

void OutboundGroup::finish() {
    (void)commit();
    removeSpareRecords(publicDirectory_);
}

void OutboundGroup::add(ComposedMessage composed, std::optional<JournalEntry> entry) {
    bytes_ += composed.bytes;
    pending_.push_back({std::move(composed), std::move(entry)});
}

bool OutboundGroup::full() const {
    return pending_.size() >= kGroupMessages || bytes_ >= kGroupBytes;
}

bool OutboundGroup::giveUp() {
    control::noteWorkLeftUndone();
    pending_.clear();
    bytes_ = 0;
    return false;
}

bool OutboundGroup::commit() {
    if (pending_.empty()) {
        return true;
    }
    if (!flushOpen_ || !flush_.flush()) {
        control::logPrintf("Error writing file %s\n", inDirectory_.c_str());
        return giveUp();
    }
    sim::stopPoint("zvccin-group-flushed");
    for (const Pending& message : pending_) {
        const std::vector<PendingFile>& files = message.composed.files;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!platform::renameFile(files[i].work, files[i].target)) {
                control::logPrintf("Error writing file %s\n", files[i].target.c_str());
                return giveUp();
            }
            if (i + 2 == files.size()) {
                sim::stopPoint("zvccin-group-parcels");
            }
        }
    }
    sim::stopPoint("zvccin-group-handed");
    if (!flush_.flush()) {
        control::logPrintf("Error writing file %s\n", inDirectory_.c_str());
        return giveUp();
    }
    std::vector<JournalEntry> entries;
    for (const Pending& message : pending_) {
        if (message.entry) {
            entries.push_back(*message.entry);
        }
    }
    // Unmarked, the entries are removed all the same, only less surely.
    const bool marked = !entries.empty() && markEntriesDone(publicDirectory_, entries);
    bool dropped = true;
    for (const JournalEntry& entry : entries) {
        if (!dropJournalEntry(entry)) {
            control::logPrintf("Error deleting file %s\n", entry.recordPath().c_str());
            control::noteWorkLeftUndone();
            dropped = false;
        }
    }
    if (marked && dropped) {
        clearEntriesDone(publicDirectory_);
    }
    pending_.clear();
    bytes_ = 0;
    return true;
}

}  // namespace zv::gateway::outbound
