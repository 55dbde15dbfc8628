// Files handed to a peer through a queue directory (a message in IN\ or OUT\,
// a parcel in IPARCEL\ or OPARCEL\): written under a work name that no pickup
// takes (eight hexadecimal digits and ".$$$"), flushed, and only then renamed
// to their final name (the same digits, no extension). A peer never sees half
// a file; a work file left by a stopped program is removed at its next start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace zv::common {

inline constexpr std::string_view kQueueWorkExtension = ".$$$";

class QueueFileWriter {
  public:
    QueueFileWriter() = default;
    QueueFileWriter(const QueueFileWriter&) = delete;
    QueueFileWriter& operator=(const QueueFileWriter&) = delete;
    // A writer that was neither committed nor abandoned removes its work file.
    ~QueueFileWriter();

    // Creates the work file in the directory (DOS path, trailing backslash),
    // held exclusively; the DOS error when it cannot.
    platform::DosResult create(const std::string& directory);
    platform::DosFile& file() { return file_; }
    // The final bare name and path the file will have once committed.
    const std::string& name() const { return name_; }
    std::string path() const { return directory_ + name_; }
    // Flushes, closes and renames the work file to its final name; on any
    // failure the work file is removed and the DOS error given.
    platform::DosResult commit();
    // Closes the work file unflushed and leaves it to the caller, who flushes
    // and renames it later (several files handed over at once); its work
    // path, or nothing when the close failed (the work file is removed).
    [[nodiscard]] std::optional<std::string> closeForLater();
    // Closes and removes the work file.
    void abandon();

  private:
    platform::DosFile file_;
    std::string directory_;
    std::string name_;
    std::string workName_;
};

// Writes the bytes as a new queue file of the directory; its final bare name,
// or an empty string (nothing left behind) when it could not be made whole.
[[nodiscard]] std::string writeQueueFile(const std::string& directory, std::string_view content,
                                         int* error = nullptr);

// Removes the work files a stopped program left in the directory; the number removed.
int removeStaleQueueWork(const std::string& directory);

}  // namespace zv::common
