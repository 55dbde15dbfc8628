// DOS file services on the Linux host: open and create with DOS sharing,
// region locks, unique names, attributes, dates, directories and
// find-first/find-next. Every path is a DOS path (see drives.h for how it maps
// onto the host); this layer is the only code that touches POSIX files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace zv::platform {

// DOS error codes, as returned by the services below.
enum DosError : int {
    kDosOk = 0,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosTooManyOpenFiles = 4,
    kDosAccessDenied = 5,
    kDosInvalidHandle = 6,
    kDosNoMoreFiles = 18,
    kDosWriteFault = 29,
    kDosReadFault = 30,
    kDosSharingViolation = 32,
    kDosLockViolation = 33,
    kDosDiskFull = 39,
    kDosFileExists = 80,
    kDosInvalidDrive = 15,
};

// What a DOS file service that changes a name or a directory gives back:
// done, or the DOS error that stopped it.
class [[nodiscard]] DosResult {
  public:
    DosResult() = default;  // done
    // Not done; the code is never kDosOk (taken as kDosAccessDenied).
    static DosResult failed(int error) {
        DosResult result;
        result.error_ = error == kDosOk ? kDosAccessDenied : error;
        return result;
    }
    bool done() const { return error_ == kDosOk; }
    explicit operator bool() const { return done(); }
    // kDosOk when done.
    int error() const { return error_; }

  private:
    int error_ = kDosOk;
};

// Append: write only, and every write lands at the file's end, whatever
// other writers added meanwhile (a shared log).
enum class Access { Read, Write, ReadWrite, Append };

// DenyNone takes no lock. Exclusive takes flock(LOCK_EX|LOCK_NB) and fails
// with kDosSharingViolation while any other process holds a lock on the file.
enum class Sharing { DenyNone, Exclusive };

// Files that hold passwords are created Private (mode 0600).
enum class Visibility { Normal, Private };

// An open file handle. Move-only; closes itself. Not inherited by children.
class DosFile {
  public:
    DosFile() = default;
    // `regularFile`: a regular file, where a short read is the end of the
    // file as it is now, so read() asks no further.
    // `openedLength`: the file's length when it was opened, or -1.
    explicit DosFile(int descriptor, bool regularFile = false, std::int64_t openedLength = -1)
        : fd_(descriptor), regularFile_(regularFile), openedLength_(openedLength) {}
    DosFile(DosFile&& other) noexcept;
    DosFile& operator=(DosFile&& other) noexcept;
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    ~DosFile();

    bool isOpen() const { return fd_ >= 0; }
    // Bytes read (0 at the end of the file), or -1 on error.
    [[nodiscard]] long read(void* buffer, std::size_t size);
    // Writes everything or fails (a short write is a failure).
    [[nodiscard]] bool write(const void* data, std::size_t size);
    [[nodiscard]] bool write(std::string_view text) { return write(text.data(), text.size()); }
    // The same at a byte offset, leaving the file position where it was
    // (not for a file opened to append, whose writes go to its end).
    [[nodiscard]] long readAt(std::int64_t offset, void* buffer, std::size_t size);
    [[nodiscard]] bool writeAt(std::int64_t offset, const void* data, std::size_t size);
    // A regular file, where a read that gives fewer bytes than asked for
    // has met the end of the file as it is now.
    bool isRegularFile() const { return regularFile_; }
    // The length the file had when it was opened (no system call), for a
    // file no other program changes while it is open; nullopt when unknown.
    std::optional<std::int64_t> lengthAtOpen() const {
        return openedLength_ >= 0 ? std::optional<std::int64_t>(openedLength_) : std::nullopt;
    }
    [[nodiscard]] bool seek(std::int64_t offset);
    // Moves to the end; returns the new position (the file length).
    [[nodiscard]] std::optional<std::int64_t> seekEnd();
    [[nodiscard]] std::optional<std::int64_t> length() const;
    [[nodiscard]] bool truncate(std::int64_t length);
    // Flushes the file to the disk (fsync).
    [[nodiscard]] bool flush();
    // fcntl write lock on a byte range, not waiting; false when held elsewhere.
    [[nodiscard]] bool lockRegion(std::int64_t offset, std::int64_t length);
    [[nodiscard]] bool unlockRegion(std::int64_t offset, std::int64_t length);
    // Closes the handle; false when the close reported an error.
    [[nodiscard]] bool close();
    int descriptor() const { return fd_; }

  private:
    int fd_ = -1;
    bool regularFile_ = false;
    std::int64_t openedLength_ = -1;
};

// Opens an existing file. On failure the handle is closed and *error (when
// given) holds the DOS error code.
[[nodiscard]] DosFile openFile(const std::string& path, Access access,
                               Sharing sharing = Sharing::DenyNone, int* error = nullptr);
// Creates a file or truncates an existing one, opened read/write.
[[nodiscard]] DosFile createFile(const std::string& path, Sharing sharing = Sharing::DenyNone,
                                 Visibility visibility = Visibility::Normal, int* error = nullptr);
// Creates a file that must not exist yet (kDosFileExists otherwise).
[[nodiscard]] DosFile createNewFile(const std::string& path, Sharing sharing = Sharing::DenyNone,
                                    int* error = nullptr);
// Creates a new file with a system-chosen unique name in the directory: eight
// upper-case hexadecimal digits, no extension, later files getting larger
// names. *name receives the bare file name.
[[nodiscard]] DosFile createUniqueFile(const std::string& directory, std::string* name,
                                       Sharing sharing = Sharing::DenyNone, int* error = nullptr);
// The same with an extension behind the eight digits ("1A2B3C4D.$$$"), for
// a work file: a name is chosen only while the name without the extension
// is free too, so the work file can later be published under it.
[[nodiscard]] DosFile createUniqueFile(const std::string& directory, std::string* name,
                                       Sharing sharing, int* error, std::string_view extension);

[[nodiscard]] bool fileExists(const std::string& path);       // a file (not a directory)
[[nodiscard]] bool directoryExists(const std::string& path);  // a directory
[[nodiscard]] bool pathExists(const std::string& path);       // either
DosResult removeFile(const std::string& path);
// DOS rename: fails when the target exists. Both paths on the same drive.
DosResult renameFile(const std::string& from, const std::string& to);
// A second name for an existing file (hard link); fails when the target exists.
DosResult linkFile(const std::string& existing, const std::string& newName);
// Flushes `temporary` and renames it over `target` (replacing it atomically).
DosResult replaceFile(const std::string& temporary, const std::string& target);
// Renames `from` over `to`, replacing it, without flushing: for scratch files
// that a crash may lose because they are made again (INPUT.DAT for one).
DosResult moveFileOver(const std::string& from, const std::string& to);
// Hands a finished work file over under its final name: flushes it,
// renames it (failing when the target exists) and flushes the directory, so
// the new name survives a crash of the machine.
DosResult publishFile(const std::string& work, const std::string& target);
// Holds an exclusive lock on a directory itself (flock, not waiting) for as
// long as the handle is open; kDosSharingViolation while another process
// holds it. No file is made, so it works in a read-only directory too.
[[nodiscard]] DosFile lockDirectory(const std::string& directory, int* error = nullptr);
// Flushes a directory's entries (names created, renamed or removed in it).
[[nodiscard]] bool flushDirectory(const std::string& directory);
DosResult makeDirectory(const std::string& path);

[[nodiscard]] bool isReadOnly(const std::string& path);
// Read-only is a mode without write bits; clearing gives the owner write back.
[[nodiscard]] bool setReadOnly(const std::string& path, bool readOnly);
[[nodiscard]] bool isExecutable(const std::string& path);
// Copies the permission bits (the executable bits above all) of one file to another.
[[nodiscard]] bool copyPermissions(const std::string& from, const std::string& to);

// File modification time at full precision; two stamps compare exactly.
struct FileStamp {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
    friend auto operator<=>(const FileStamp&, const FileStamp&) = default;
};
[[nodiscard]] std::optional<FileStamp> fileStamp(const std::string& path);
[[nodiscard]] bool setFileStamp(const std::string& path, const FileStamp& stamp);
// Last-write date and time in local time.
[[nodiscard]] std::optional<DateTime> fileDateTime(const std::string& path);
// Sets the modification time to that local time (seconds 0 unless given).
[[nodiscard]] bool setFileDateTime(const std::string& path, const DateTime& when);
[[nodiscard]] std::optional<std::int64_t> fileLength(const std::string& path);
// The host's identity of a file (device and inode): two names of one file
// (hard links) have the same identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};
[[nodiscard]] std::optional<FileIdentity> fileIdentity(const std::string& path);
// A file's version, from one look at it: identity, length, modification and
// change times. Any change to the file's bytes or name gives another version,
// except a change within the file system's time granularity of the last one.
struct FileVersion {
    FileIdentity identity;
    std::int64_t length = 0;
    FileStamp modified;
    FileStamp changed;
    // The clock tick in which the look was taken (not part of the version).
    FileStamp lookedAt;
    friend bool operator==(const FileVersion& a, const FileVersion& b) {
        return a.identity == b.identity && a.length == b.length && a.modified == b.modified &&
               a.changed == b.changed;
    }
};
[[nodiscard]] std::optional<FileVersion> fileVersion(const std::string& path);
// True when the version's change time lies in an earlier clock tick than the
// look that took it (two seconds earlier where the file system keeps whole
// seconds only): every later change then gives another version, so what was
// read of the file may be remembered as long as the version stays the same.
[[nodiscard]] bool isSettledVersion(const FileVersion& version);

struct FindEntry {
    std::string name;  // the name as it is on disk
    bool directory = false;
    bool readOnly = false;
    std::int64_t size = 0;
    DateTime modified;
    FileStamp stamp;
};

// find-first/find-next. first() takes a snapshot of the directory named by
// the pattern's directory part, in ascending name order compared without
// regard to case; next() skips entries removed since. The name part follows
// DOS wildcard rules ("*." names without extension, "*.DIR", "?" exactly one
// character; "*" and "*.*" every name), case ignored. Directories are listed
// only when asked for; "." and ".." never.
class FileSearch {
  public:
    [[nodiscard]] bool first(const std::string& pattern, bool includeDirectories = false);
    [[nodiscard]] bool next();
    // The next entry as the directory listed it at first(), without the look
    // that skips one removed since: for a caller whose use of the entry
    // finds that out anyway.
    [[nodiscard]] bool nextListed();
    const FindEntry& entry() const { return current_; }

  private:
    std::string directory_;      // DOS directory of the pattern, with trailing backslash
    std::string hostDirectory_;  // the host directory it names
    std::vector<FindEntry> entries_;
    std::size_t index_ = 0;
    FindEntry current_;
    bool advance();
};

// The DOS wildcard match of one file name against one pattern, case ignored.
[[nodiscard]] bool matchesDosPattern(std::string_view name, std::string_view pattern);

}  // namespace zv::platform
