// Whole-file writes through the DOS file layer (reads are
// common/whole_file.h). Every file ccpo
// writes is first written whole under a work name "CCPOnnnn.$$$" in the
// directory of the file it becomes, flushed, and only then renamed into
// place, so a reader sees the old file or the new one, never a part, and a
// run stopped half-way leaves at most a work file, which the next run
// removes (removeAbandonedWork).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace zv::sim {

// The names of ccpo's work files, as a DOS pattern.
inline constexpr std::string_view kWorkFilePattern = "CCPO????.$$$";

// The directory part of a path with its separator; empty for a bare name.
std::string directoryPart(const std::string& path);

// A file written aside, waiting to be put in place. The work file stays
// open and exclusively held until then, so removeAbandonedWork in another
// program passes it over. Moving it moves the work file; one destroyed
// before it was put in place removes its work file.
class StagedFile {
  public:
    StagedFile() = default;
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Writes the content, flushed, to a new work file beside `target`.
    platform::DosResult write(const std::string& target, std::string_view content,
                              platform::Visibility visibility = platform::Visibility::Normal);
    // Renames the work file over the target.
    platform::DosResult replaceTarget();
    // Renames the work file to the target, which must not exist yet.
    platform::DosResult publishTarget();
    // Removes the work file.
    void discard();

    const std::string& target() const { return target_; }
    const std::string& workPath() const { return work_; }

  private:
    platform::DosResult putInPlace(bool replace);

    std::string target_;
    std::string work_;  // empty once put in place or discarded
    platform::DosFile file_;
};

// Writes the content aside and renames it over the file at `path`.
platform::DosResult replaceWholeFile(
    const std::string& path, std::string_view content,
    platform::Visibility visibility = platform::Visibility::Normal);

// Removes the work files that a stopped run left in the directory (DOS path
// with its trailing backslash, or empty for the current directory); a work
// file another program still holds open is left alone. The number removed.
int removeAbandonedWork(const std::string& directory);

// A short text for a DOS error code, for messages.
std::string dosErrorText(int error);

}  // namespace zv::sim
