// Directory changes for the cc:Mail directory: every addition or removal of
// an MHS user is appended as a Name:/Locn:/Addr: entry to PUBLIC\ZVCCMAIL.IMP,
// which the import run at the end of each run hands to IMPORT.EXE. Also the
// producers that compare two copies of a host user table and that list every
// known MHS user (the full cc:Mail update).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gateway/control/run_context.h"

namespace zv::gateway::dirsync {

inline constexpr const char* kDirectoryImportFile = "ZVCCMAIL.IMP";
// ZVCCMAIL.IMP written anew under this name, then renamed into place.
inline constexpr const char* kDirectoryImportWorkFile = "ZVCCMAIL.$$$";

enum class DirectoryChange { Addition, Removal };

// The cc:Mail directory form of a name: last name first when
// cc:Mail-Sort-by-last-name is on, else first name first.
std::string toCcMailDirectoryForm(const control::RunContext& context, std::string_view name);

// True when a host user store of the mapping table holds the name in one of
// its three name forms (a cc:Mail user of a served post office).
bool isServedCcMailUser(const control::RunContext& context, std::string_view name);

// Appends one entry (name in the cc:Mail directory form, "L" or "DL",
// gateway name and MHS address) to ZVCCMAIL.IMP, unless the name belongs to
// a cc:Mail user of a served post office (logged, nothing written).
void writeDirectoryChange(const control::RunContext& context, DirectoryChange change,
                          std::string_view name, std::string_view mhsAddress);

// writeDirectoryChange for a pass that writes many entries: the mapping
// table is read and the host stores are opened at the first entry and kept
// for the pass, instead of once per entry (nothing changes them meanwhile).
// The entries are on disk when the writer goes.
class DirectoryChangeWriter {
  public:
    explicit DirectoryChangeWriter(const control::RunContext& context);
    ~DirectoryChangeWriter();
    DirectoryChangeWriter(const DirectoryChangeWriter&) = delete;
    DirectoryChangeWriter& operator=(const DirectoryChangeWriter&) = delete;

    void write(DirectoryChange change, std::string_view name, std::string_view mhsAddress);
    bool isServedCcMailUser(std::string_view name);
    // True once an entry could not be written (logged, work left undone).
    bool failed() const { return failed_; }

  private:
    struct HostStores;
    const control::RunContext& context_;
    std::unique_ptr<HostStores> hosts_;  // loaded at the first lookup
    bool written_ = false;               // ZVCCMAIL.IMP is flushed at the end of the pass
    bool failed_ = false;
};

// Whether a 128-byte host table entry is a user to mirror into cc:Mail
// (kind 2 or 8, full name not starting with ".", short name neither -POST-
// nor -PM4WARD). When accepted, the full name field holds the name in the
// cc:Mail directory form (the short name when it was empty).
bool acceptTableEntry(const control::RunContext& context, std::string& entry);

// Writes a removal or addition for every accepted user that differs between
// two copies of a host user table (DOS paths). A file that cannot be opened
// counts as empty. False when an entry could not be written: the old copy
// must then stay, so the difference is written again later.
bool importTableDifferences(const control::RunContext& context, const std::string& oldTable,
                            const std::string& newTable);

// Additions for every user of the received tables (*.TA2) and, when SMF-71
// output is on, of the ZVCC71 store. False when an entry could not be written.
bool runFullCcMailUpdate(const control::RunContext& context);

// Hands ZVCCMAIL.IMP to IMPORT.EXE when it holds a whole entry: deleted on 0
// and 2, kept for a later run otherwise (work left undone). An incomplete
// entry is taken out first. Ends the program with 1 when IMPORT.EXE cannot
// be started.
void runDirectoryImport(const control::RunContext& context);

enum class ImportFileState {
    Whole,   // written anew with the whole entries
    Empty,   // no whole entry at all
    Failed,  // it could not be read, or not written anew
};

// Writes the whole entries of ZVCCMAIL.IMP in the directory anew under a
// work name and renames that into place, leaving out an incomplete entry (a
// Name:, Locn:, Addr: line missing, or a last line without its end).
ImportFileState settleDirectoryImportFile(const std::string& publicDirectory);

}  // namespace zv::gateway::dirsync
