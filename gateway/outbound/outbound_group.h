// Messages for MHS handed over together. Each message is written whole
// under work names and closed unflushed, and its export kept in the journal
// (export_journal.h). A commit flushes the file system once for all of
// them, renames them into IN\ and IPARCEL\ (a message's parcels before it),
// flushes it again for the names, and only then drops the journal entries: until
// then a stopped run or machine loses nothing, as the next run delivers the
// entries again. A group is bounded, and committed before the outbound
// phase ends and before any exit (a registered clean-up), so a delivery is
// repeated only after a stop inside one group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gateway/control/run_context.h"
#include "gateway/outbound/export_journal.h"
#include "gateway/outbound/smf_composer.h"
#include "platform/file_system_flush.h"

namespace zv::gateway::outbound {

// A commit costs two flushes of the file system, each worth a few utility
// starts: past 32 messages their share is a small part of a utility start
// a message, and a larger group only widens what a stop can repeat and
// keeps MHS waiting longer for the first message of a group.
inline constexpr std::size_t kGroupMessages = 32;
// Past 8 MB the flush of the data itself outweighs the commit it shares,
// and dirty pages held back for long only pile up for the flush.
inline constexpr std::int64_t kGroupBytes = 8 * 1024 * 1024;

class OutboundGroup {
  public:
    explicit OutboundGroup(const control::RunContext& context);
    OutboundGroup(const OutboundGroup&) = delete;
    OutboundGroup& operator=(const OutboundGroup&) = delete;
    // As finish().
    ~OutboundGroup();

    // A composed message and the journal entry that keeps its export
    // (none: the caller keeps the export until the commit).
    void add(ComposedMessage composed, std::optional<JournalEntry> entry);
    bool empty() const { return pending_.empty(); }
    bool full() const;
    // True when every pending message is durable in place and its journal
    // entry gone. False (logged, work left undone) leaves the rest as it
    // stands for the start of the next run.
    bool commit();
    // Commits what is still pending and removes the journal's spare records.
    void finish();

  private:
    struct Pending {
        ComposedMessage composed;
        std::optional<JournalEntry> entry;
    };
    bool giveUp();

    std::string publicDirectory_;
    std::string inDirectory_;
    std::string parcelDirectory_;
    std::vector<Pending> pending_;
    std::int64_t bytes_ = 0;
    platform::FileSystemFlush flush_;
    bool flushOpen_ = false;
    OutboundGroup* outer_ = nullptr;
};

}  // namespace zv::gateway::outbound
