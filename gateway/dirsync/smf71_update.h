// SMF-71 directory synchronisation with the partner of SMF71-Dir-Sync-With:
// the update writer (ZVCCMAIL.T71, sent as a "Novell SMF Directory
// Information Message" with the file as its parcel), the full update per
// MHS workgroup, and received updates ("NME-CMP-" messages) applied to the
// ZVCC71 store and, through the directory import file, to cc:Mail.
// Output is on when both the SMF-71 long name and SMF71-Dir-Sync-With are
// set; received updates are applied either way.
#pragma once

#include <string>

#include "gateway/control/run_context.h"
#include "gateway/dirsync/directory_message.h"
#include "gateway/dirsync/directory_result.h"
#include "gateway/store/host_user_store.h"
#include "gateway/store/keyed_store.h"

namespace zv::gateway::dirsync {

inline constexpr const char* kSmf71UpdateFile = "ZVCCMAIL.T71";

enum class Smf71EntryMode { Create, Delete };

// Starts a new update (truncating ZVCCMAIL.T71). A full update names its
// workgroup. With output off, or when the file cannot be created (logged,
// work left undone), the writer stays idle: writeSmf71User and
// finishSmf71Update then do nothing.
void beginSmf71Update(const control::RunContext& context, bool full, const std::string& workgroup);
// Adds one user entry for the host user store record, at workgroup and host.
void writeSmf71User(Smf71EntryMode mode, const store::HostUserRecord& record,
                    const std::string& workgroup, const std::string& host);
// Sends the update when it holds at least one entry and was written whole,
// telling `beforeQueued` the names of its message and parcel first. False
// when it was to be sent and could not be (logged, work left undone).
bool finishSmf71Update(const control::RunContext& context, const BeforeQueued& beforeQueued = {});
// True between beginSmf71Update and finishSmf71Update while the writer is
// not idle: the entries written are going to be sent.
bool smf71UpdateInProgress();
// Drops the update being written: nothing is sent.
void abandonSmf71Update();

// The full SMF-71 directory update: one full update per workgroup of the
// mapping table with the users of every host mapped to it. False when an
// update could not be sent.
bool runFullSmf71Update(const control::RunContext& context);

// Applies the received update whose parcel lies in OPARCEL\. NotHandled
// (the message stays queued) only when the ZVCC71 store cannot be opened
// or created.
DirectoryResult applySmf71Update(const control::RunContext& context, const std::string& parcelName);

// The two halves of applying a full update on the open ZVCC71 store: every
// live user of the workgroup gets the removal mark (all others lose it);
// afterwards every user still marked is removed from the store and from
// cc:Mail.
void flagWorkgroupUsers(store::KeyedStore& smf71Store, const std::string& workgroup);
void completeWorkgroupUpdate(const control::RunContext& context, store::KeyedStore& smf71Store,
                             const std::string& workgroup);

}  // namespace zv::gateway::dirsync
