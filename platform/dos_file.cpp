// DOS file services on host files: sharing through flock, region locks
// through fcntl, DOS error codes from errno. The read-only attribute (a mode
// without write bits) is enforced here as DOS does, also for the superuser.
#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/drives.h"
#include "platform/host_lookup.h"
#include "platform/host_name_match.h"

namespace zv::platform {

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

void setError(int* error, int code) {
    if (error != nullptr) {
        *error = code;
    }
}

std::string parentOf(const std::string& host) {
    std::size_t slash = host.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : host.substr(0, slash);
}

// The result of a service body that reports its error through *error and
// gives true when done.
template <typename Body>
DosResult resultOf(Body body) {
    int error = kDosOk;
    return body(&error) ? DosResult() : DosResult::failed(error);
}

bool isHostDirectory(const std::string& host) {
    struct stat info {};
    return ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The DOS error for errno after an operation on `host`.
int dosErrorOf(int code, const std::string& host) {
    switch (code) {
        case ENOENT:
            return isHostDirectory(parentOf(host)) ? kDosFileNotFound : kDosPathNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kDosPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
        case ENOTEMPTY:
        case EBUSY:
        case EXDEV:
            return kDosAccessDenied;
        case EEXIST:
            return kDosFileExists;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDosDiskFull;
        case EMFILE:
        case ENFILE:
            return kDosTooManyOpenFiles;
        case EBADF:
            return kDosInvalidHandle;
        case EWOULDBLOCK:
            return kDosSharingViolation;
        case EIO:
            return kDosWriteFault;
        default:
            return kDosAccessDenied;
    }
}

// True for "X:..." when drive X does not exist.
bool namesMissingDrive(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') {
        return false;
    }
    char letter = static_cast<char>(path[0] & ~0x20);
    if (letter < 'A' || letter > 'Z') {
        return true;
    }
    DriveKind kind = driveKind(letter - 'A' + 1);
    return kind != DriveKind::Local && kind != DriveKind::Remote;
}

// Host path of a DOS path, or the error for a drive or share that does not exist.
std::optional<std::string> resolve(const std::string& path, int* error) {
    std::optional<std::string> host = hostPath(path);
    if (!host) {
        setError(error, namesMissingDrive(path) ? kDosInvalidDrive : kDosPathNotFound);
    }
    return host;
}

// The same with what the look-up learned of the last component.
std::optional<HostLookup> lookUp(const std::string& path, int* error, bool describeLast = true) {
    std::optional<HostLookup> lookup = lookUpHostPath(path, describeLast);
    if (!lookup) {
        setError(error, namesMissingDrive(path) ? kDosInvalidDrive : kDosPathNotFound);
    }
    return lookup;
}

// Host path of a DOS path that is to be removed, renamed, linked or given
// other attributes. The NUL device is no file: it is never changed, so a name
// such as "NUL.TXT" taken from a message cannot unlink the host's /dev/null.
std::optional<std::string> resolveFileToChange(const std::string& path, int* error) {
    std::optional<std::string> host = resolve(path, error);
    if (host && *host == "/dev/null") {
        setError(error, kDosAccessDenied);
        return std::nullopt;
    }
    return host;
}

// Takes the sharing lock for an exclusive open; closes the descriptor on failure.
int lockForSharing(int fd, Sharing sharing, int* error) {
    if (fd < 0 || sharing == Sharing::DenyNone) {
        return fd;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int code = errno == EWOULDBLOCK ? kDosSharingViolation : kDosAccessDenied;
        ::close(fd);
        setError(error, code);
        return -1;
    }
    return fd;
}

// A rename of this process: the remembered names lose the source, the
// watched names of both directories learn it at once.
void noteRenamed(const std::string& from, const std::string& to) {
    forgetHostName(from);
    noteEntryGone(from);
    noteEntryMade(to);
}

// Opens a host file, never a directory, and takes the sharing lock; *opened
// (when given) gets the file's stat, taken once the lock is held.
DosFile openHost(const std::string& host, int flags, mode_t mode, Sharing sharing, int* error,
                 struct stat* opened = nullptr) {
    int fd = ::open(host.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0) {
        setError(error, dosErrorOf(errno, host));
        return DosFile();
    }
    if ((flags & O_CREAT) != 0) {
        noteEntryMade(host);
    }
    struct stat info {};
    const bool locked = sharing == Sharing::DenyNone || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const int lockError = errno;
    // A file this open made is a new, empty regular file with the mode asked for.
    const bool made = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
    if (made) {
        info.st_mode = S_IFREG | mode;
    }
    const bool known = made || ::fstat(fd, &info) == 0;
    if ((known && S_ISDIR(info.st_mode)) || (opened != nullptr && !known)) {
        ::close(fd);
        setError(error, kDosAccessDenied);
        return DosFile();
    }
    if (!locked) {
        ::close(fd);
        setError(error, lockError == EWOULDBLOCK ? kDosSharingViolation : kDosAccessDenied);
        return DosFile();
    }
    if (opened != nullptr) {
        *opened = info;
    }
    setError(error, kDosOk);
    // The length at open is kept of a file opened as it was, not of one a
    // create may truncate next.
    const bool regular = known && S_ISREG(info.st_mode);
    const bool asItWas = regular && (flags & O_CREAT) == 0;
    return DosFile(fd, regular, asItWas ? static_cast<std::int64_t>(info.st_size) : -1);
}

bool fsyncDirectoryOf(const std::string& host) {
    int fd = ::open(parentOf(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// A plain file without write bits: DOS's read-only attribute.
bool isReadOnlyFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && (info.st_mode & kWriteBits) == 0;
}

// stat of what a look-up found: its own lstat where the name is no symbolic
// link; false, without asking again, for a name it found missing.
bool statOf(const HostLookup& lookup, struct stat& info) {
    if (lookup.last == HostLookup::Last::Missing) {
        return false;
    }
    if (lookup.haveInfo && !S_ISLNK(lookup.info.st_mode)) {
        info = lookup.info;
        return true;
    }
    return ::stat(lookup.host.c_str(), &info) == 0;
}

bool hostStat(const std::string& path, struct stat& info) {
    std::optional<HostLookup> lookup = lookUpHostPath(path);
    return lookup && statOf(*lookup, info);
}

// A name held in the host directory as spelled: from its watched names
// when they are up to date, else by an lstat.
bool nameTaken(const std::string& directory, const std::string& name) {
    bool current = false;
    const std::optional<std::optional<std::string>> watched =
        watchedEntryIgnoringCase(directory, name, true, &current);
    if (watched && (!*watched || current)) {
        return *watched == name;  // the spelling itself when the names hold it
    }
    struct stat taken {};
    return ::lstat((directory == "/" ? "/" + name : directory + "/" + name).c_str(), &taken) == 0;
}

std::uint32_t& uniqueCounter() {
    static std::uint32_t counter = 0;
    return counter;
}

std::string hexName(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(other.fd_), regularFile_(other.regularFile_), openedLength_(other.openedLength_) {
    other.fd_ = -1;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
    if (this != &other) {
        (void)close();  // a caller that cares closes first
        fd_ = other.fd_;
        regularFile_ = other.regularFile_;
        openedLength_ = other.openedLength_;
        other.fd_ = -1;
    }
    return *this;
}

DosFile::~DosFile() {
    (void)close();  // a caller that cares closes first
}

namespace {

// Reads until `size` bytes, the end of the file or an error; `readSome(at,
// count, done)` reads into `at` what follows the `done` bytes read so far.
template <typename ReadSome>
long readFully(bool regularFile, char* bytes, std::size_t size, ReadSome readSome) {
    std::size_t total = 0;
    while (total < size) {
        ssize_t got = readSome(bytes + total, size - total, total);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return total > 0 ? static_cast<long>(total) : -1;
        }
        if (got == 0) {
            break;
        }
        // Less than one read can give, from a regular file: its end. The
        // next read tells 0 or its error.
        constexpr std::size_t kLargestRead = 0x7ffff000;
        const bool atEnd =
            regularFile && static_cast<std::size_t>(got) < std::min(size - total, kLargestRead);
        total += static_cast<std::size_t>(got);
        if (atEnd) {
            break;
        }
    }
    return static_cast<long>(total);
}

// Writes everything or fails, the same way.
template <typename WriteSome>
bool writeFully(const char* bytes, std::size_t size, WriteSome writeSome) {
    std::size_t total = 0;
    while (total < size) {
        ssize_t put = writeSome(bytes + total, size - total, total);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (put == 0) {
            return false;
        }
        total += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

long DosFile::read(void* buffer, std::size_t size) {
    if (fd_ < 0) {
        return -1;
    }
    return readFully(
        regularFile_, static_cast<char*>(buffer), size,
        [this](char* at, std::size_t count, std::size_t) { return ::read(fd_, at, count); });
}

long DosFile::readAt(std::int64_t offset, void* buffer, std::size_t size) {
    if (fd_ < 0 || offset < 0) {
        return -1;
    }
    return readFully(regularFile_, static_cast<char*>(buffer), size,
                     [this, offset](char* at, std::size_t count, std::size_t done) {
                         return ::pread(
                             fd_, at, count,
                             static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
                     });
}

bool DosFile::write(const void* data, std::size_t size) {
    if (fd_ < 0) {
        return false;
    }
    return writeFully(
        static_cast<const char*>(data), size,
        [this](const char* at, std::size_t count, std::size_t) { return ::write(fd_, at, count); });
}

bool DosFile::writeAt(std::int64_t offset, const void* data, std::size_t size) {
    if (fd_ < 0 || offset < 0) {
        return false;
    }
    return writeFully(static_cast<const char*>(data), size,
                      [this, offset](const char* at, std::size_t count, std::size_t done) {
                          return ::pwrite(
                              fd_, at, count,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
                      });
}

bool DosFile::seek(std::int64_t offset) {
    return fd_ >= 0 && offset >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::optional<std::int64_t> DosFile::seekEnd() {
    if (fd_ < 0) {
        return std::nullopt;
    }
    off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(end);
}

std::optional<std::int64_t> DosFile::length() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.st_size);
}

bool DosFile::truncate(std::int64_t length) {
    return fd_ >= 0 && length >= 0 && ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

bool DosFile::flush() {
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

bool DosFile::lockRegion(std::int64_t offset, std::int64_t length) {
    if (fd_ < 0 || offset < 0 || length <= 0) {
        return false;
    }
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_start = static_cast<off_t>(offset);
    region.l_len = static_cast<off_t>(length);
    return ::fcntl(fd_, F_SETLK, &region) == 0;
}

bool DosFile::unlockRegion(std::int64_t offset, std::int64_t length) {
    if (fd_ < 0 || offset < 0 || length <= 0) {
        return false;
    }
    struct flock region {};
    region.l_type = F_UNLCK;
    region.l_whence = SEEK_SET;
    region.l_start = static_cast<off_t>(offset);
    region.l_len = static_cast<off_t>(length);
    return ::fcntl(fd_, F_SETLK, &region) == 0;
}

bool DosFile::close() {
    if (fd_ < 0) {
        return true;
    }
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

DosFile openFile(const std::string& path, Access access, Sharing sharing, int* error) {
    // Only a file opened to be changed is looked at: a read-only one refuses it.
    std::optional<HostLookup> lookup = lookUp(path, error, access != Access::Read);
    if (!lookup) {
        return DosFile();
    }
    // The look-up read the directory and found no such name: not found, as
    // the open would say.
    if (lookup->last == HostLookup::Last::Missing) {
        setError(error, kDosFileNotFound);
        return DosFile();
    }
    const std::string& host = lookup->host;
    const int flags = access == Access::Read     ? O_RDONLY
                      : access == Access::Write  ? O_WRONLY
                      : access == Access::Append ? O_WRONLY | O_APPEND
                                                 : O_RDWR;
    struct stat info {};
    if (access != Access::Read && statOf(*lookup, info) && isReadOnlyFile(info)) {
        setError(error, kDosAccessDenied);
        return DosFile();
    }
    return openHost(host, flags, 0, sharing, error);
}

DosFile createFile(const std::string& path, Sharing sharing, Visibility visibility, int* error) {
    std::optional<HostLookup> lookup = lookUp(path, error);
    if (!lookup) {
        return DosFile();
    }
    const std::string& host = lookup->host;
    // An existing read-only file is not replaced.
    struct stat existing {};
    const bool readOnly = statOf(*lookup, existing) && isReadOnlyFile(existing);
    if (readOnly) {
        setError(error, kDosAccessDenied);
        return DosFile();
    }
    mode_t mode = visibility == Visibility::Private ? 0600 : 0666;
    // Truncated only once the sharing lock is held, so a file another
    // program holds exclusively is left as it is; and only when it holds
    // bytes: truncating an empty file (one just created among them) would
    // make some file systems flush it to the disk when it is closed.
    // A name the look-up found missing is made afresh, which needs no look
    // at what was opened; one made by another program meanwhile is opened
    // as an existing file.
    struct stat info {};
    DosFile file;
    if (lookup->last == HostLookup::Last::Missing) {
        int made = kDosOk;
        file = openHost(host, O_RDWR | O_CREAT | O_EXCL, mode, sharing, &made, &info);
        if (!file.isOpen() && made != kDosFileExists) {
            setError(error, made);
            return file;
        }
    }
    if (!file.isOpen()) {
        file = openHost(host, O_RDWR | O_CREAT, mode, sharing, error, &info);
    }
    if (!file.isOpen()) {
        return file;
    }
    if (info.st_size > 0 && !file.truncate(0)) {
        setError(error, kDosAccessDenied);
        return DosFile();
    }
    // An existing file that is to hold passwords loses its group and other bits.
    if (visibility == Visibility::Private && (info.st_mode & 077) != 0) {
        ::fchmod(file.descriptor(), info.st_mode & 0700);
    }
    return file;
}

DosFile createNewFile(const std::string& path, Sharing sharing, int* error) {
    std::optional<std::string> host = resolve(path, error);
    if (!host) {
        return DosFile();
    }
    return openHost(*host, O_RDWR | O_CREAT | O_EXCL, 0666, sharing, error);
}

DosFile createUniqueFile(const std::string& directory, std::string* name, Sharing sharing,
                         int* error) {
    return createUniqueFile(directory, name, sharing, error, "");
}

DosFile createUniqueFile(const std::string& directory, std::string* name, Sharing sharing,
                         int* error, std::string_view extension) {
    // What is not a directory fails the create below as a path not found.
    std::optional<HostLookup> lookup = lookUp(directory, error, false);
    if (!lookup) {
        return DosFile();
    }
    if (lookup->last == HostLookup::Last::Missing) {
        setError(error, kDosPathNotFound);
        return DosFile();
    }
    const std::string* host = &lookup->host;
    // Seeded from the clock and never going back, so later files get larger
    // names within a process and across processes started later.
    auto seconds = static_cast<std::uint32_t>(std::time(nullptr));
    std::uint32_t& counter = uniqueCounter();
    if (seconds > counter) {
        counter = seconds;
    }
    std::string base = *host == "/" ? "" : *host;
    for (int attempt = 0; attempt < 100000; ++attempt) {
        std::string candidate = hexName(counter++);
        if (!extension.empty()) {
            if (nameTaken(*host, candidate)) {
                continue;
            }
            candidate += extension;
        }
        int fd =
            ::open((base + "/" + candidate).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            setError(error, dosErrorOf(errno, base + "/" + candidate));
            return DosFile();
        }
        noteEntryMade(base + "/" + candidate);
        fd = lockForSharing(fd, sharing, error);
        if (fd < 0) {
            return DosFile();
        }
        if (name != nullptr) {
            *name = candidate;
        }
        setError(error, kDosOk);
        return DosFile(fd);
    }
    setError(error, kDosAccessDenied);
    return DosFile();
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return hostStat(path, info) && !S_ISDIR(info.st_mode);
}

bool directoryExists(const std::string& path) {
    struct stat info {};
    return hostStat(path, info) && S_ISDIR(info.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return hostStat(path, info);
}

DosResult removeFile(const std::string& path) {
    return resultOf([&](int* error) {
        std::optional<HostLookup> lookup = lookUp(path, error);
        if (!lookup) {
            return false;
        }
        if (lookup->host == "/dev/null") {
            setError(error, kDosAccessDenied);
            return false;
        }
        if (lookup->last == HostLookup::Last::Missing) {
            setError(error, kDosFileNotFound);
            return false;
        }
        const std::string* host = &lookup->host;
        // A directory is no file to remove, nor one a symbolic link names.
        struct stat info {};
        if (statOf(*lookup, info) && S_ISDIR(info.st_mode)) {
            setError(error, kDosAccessDenied);
            return false;
        }
        if (::unlink(host->c_str()) != 0) {
            setError(error, dosErrorOf(errno, *host));
            return false;
        }
        forgetHostName(*host);
        noteEntryGone(*host);
        setError(error, kDosOk);
        return true;
    });
}

DosResult renameFile(const std::string& from, const std::string& to) {
    return resultOf([&](int* error) {
        std::optional<std::string> source = resolveFileToChange(from, error);
        std::optional<std::string> target = source ? resolveFileToChange(to, error) : std::nullopt;
        if (!source || !target) {
            return false;
        }
        if (*source == *target) {
            setError(error, kDosOk);
            return true;
        }
        if (::renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) !=
            0) {
            int code = errno;
            if (code == EINVAL || code == ENOSYS) {
                // A file system without no-replace renames: test, then rename.
                struct stat info {};
                if (::lstat(target->c_str(), &info) == 0) {
                    setError(error, kDosFileExists);
                    return false;
                }
                if (::rename(source->c_str(), target->c_str()) == 0) {
                    noteRenamed(*source, *target);
                    setError(error, kDosOk);
                    return true;
                }
                code = errno;
            }
            setError(error, dosErrorOf(code, code == ENOENT ? *source : *target));
            return false;
        }
        noteRenamed(*source, *target);
        setError(error, kDosOk);
        return true;
    });
}

DosResult linkFile(const std::string& existing, const std::string& newName) {
    return resultOf([&](int* error) {
        std::optional<std::string> source = resolveFileToChange(existing, error);
        std::optional<std::string> target =
            source ? resolveFileToChange(newName, error) : std::nullopt;
        if (!source || !target) {
            return false;
        }
        if (::link(source->c_str(), target->c_str()) != 0) {
            setError(error, dosErrorOf(errno, *target));
            return false;
        }
        noteEntryMade(*target);
        setError(error, kDosOk);
        return true;
    });
}

DosResult replaceFile(const std::string& temporary, const std::string& target) {
    return resultOf([&](int* error) {
        std::optional<std::string> source = resolveFileToChange(temporary, error);
        std::optional<std::string> destination =
            source ? resolveFileToChange(target, error) : std::nullopt;
        if (!source || !destination) {
            return false;
        }
        int fd = ::open(source->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            setError(error, dosErrorOf(errno, *source));
            return false;
        }
        bool synced = ::fsync(fd) == 0;
        int code = errno;
        ::close(fd);
        if (!synced) {
            setError(error, dosErrorOf(code, *source));
            return false;
        }
        if (::rename(source->c_str(), destination->c_str()) != 0) {
            setError(error, dosErrorOf(errno, *destination));
            return false;
        }
        noteRenamed(*source, *destination);
        // The file is replaced already; a directory flush that fails only
        // leaves the rename to the next write-back of the directory.
        (void)fsyncDirectoryOf(*destination);
        setError(error, kDosOk);
        return true;
    });
}

DosResult moveFileOver(const std::string& from, const std::string& to) {
    return resultOf([&](int* error) {
        std::optional<std::string> source = resolveFileToChange(from, error);
        std::optional<std::string> target = source ? resolveFileToChange(to, error) : std::nullopt;
        if (!source || !target) {
            return false;
        }
        if (::rename(source->c_str(), target->c_str()) != 0) {
            setError(error, dosErrorOf(errno, *target));
            return false;
        }
        noteRenamed(*source, *target);
        setError(error, kDosOk);
        return true;
    });
}

DosResult publishFile(const std::string& work, const std::string& target) {
    return resultOf([&](int* error) {
        std::optional<std::string> source = resolveFileToChange(work, error);
        if (!source) {
            return false;
        }
        int fd = ::open(source->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            setError(error, dosErrorOf(errno, *source));
            return false;
        }
        const bool synced = ::fsync(fd) == 0;
        const int code = errno;
        ::close(fd);
        if (!synced) {
            setError(error, dosErrorOf(code, *source));
            return false;
        }
        const DosResult renamed = renameFile(work, target);
        if (!renamed) {
            setError(error, renamed.error());
            return false;
        }
        std::optional<std::string> destination = resolveFileToChange(target, error);
        if (!destination || !fsyncDirectoryOf(*destination)) {
            setError(error, kDosWriteFault);
            return false;
        }
        setError(error, kDosOk);
        return true;
    });
}

DosFile lockDirectory(const std::string& directory, int* error) {
    std::optional<std::string> host = resolve(directory, error);
    if (!host) {
        return DosFile();
    }
    int fd = ::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, dosErrorOf(errno, *host));
        return DosFile();
    }
    fd = lockForSharing(fd, Sharing::Exclusive, error);
    if (fd < 0) {
        return DosFile();
    }
    setError(error, kDosOk);
    return DosFile(fd);
}

bool flushDirectory(const std::string& directory) {
    std::optional<std::string> host = hostPath(directory);
    if (!host) {
        return false;
    }
    int fd = ::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

DosResult makeDirectory(const std::string& path) {
    return resultOf([&](int* error) {
        std::optional<std::string> host = resolveFileToChange(path, error);
        if (!host) {
            return false;
        }
        if (::mkdir(host->c_str(), 0777) != 0) {
            setError(error, dosErrorOf(errno, *host));
            return false;
        }
        noteEntryMade(*host);
        setError(error, kDosOk);
        return true;
    });
}

bool isReadOnly(const std::string& path) {
    struct stat info {};
    return hostStat(path, info) && (info.st_mode & kWriteBits) == 0;
}

bool setReadOnly(const std::string& path, bool readOnly) {
    std::optional<std::string> host = resolveFileToChange(path, nullptr);
    struct stat info {};
    if (!host || ::stat(host->c_str(), &info) != 0) {
        return false;
    }
    mode_t mode = info.st_mode & 07777;
    mode = readOnly ? (mode & ~kWriteBits) : (mode | S_IWUSR);
    return ::chmod(host->c_str(), mode) == 0;
}

bool isExecutable(const std::string& path) {
    struct stat info {};
    return hostStat(path, info) && S_ISREG(info.st_mode) &&
           (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool copyPermissions(const std::string& from, const std::string& to) {
    struct stat info {};
    std::optional<std::string> target = resolveFileToChange(to, nullptr);
    return hostStat(from, info) && target && ::chmod(target->c_str(), info.st_mode & 07777) == 0;
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat info {};
    if (!hostStat(path, info)) {
        return std::nullopt;
    }
    return FileStamp{static_cast<std::int64_t>(info.st_mtim.tv_sec),
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

bool setFileStamp(const std::string& path, const FileStamp& stamp) {
    std::optional<std::string> host = resolveFileToChange(path, nullptr);
    if (!host) {
        return false;
    }
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(stamp.seconds);
    times[1].tv_nsec = static_cast<long>(stamp.nanoseconds);
    return ::utimensat(AT_FDCWD, host->c_str(), times, 0) == 0;
}

std::optional<DateTime> fileDateTime(const std::string& path) {
    struct stat info {};
    if (!hostStat(path, info)) {
        return std::nullopt;
    }
    return localDateTimeOf(static_cast<std::int64_t>(info.st_mtim.tv_sec));
}

bool setFileDateTime(const std::string& path, const DateTime& when) {
    std::tm local{};
    local.tm_year = when.year - 1900;
    local.tm_mon = when.month - 1;
    local.tm_mday = when.day;
    local.tm_hour = when.hour;
    local.tm_min = when.minute;
    local.tm_sec = when.second;
    local.tm_isdst = -1;
    time_t seconds = std::mktime(&local);
    if (seconds == static_cast<time_t>(-1)) {
        return false;
    }
    return setFileStamp(path, FileStamp{static_cast<std::int64_t>(seconds), 0});
}

std::optional<std::int64_t> fileLength(const std::string& path) {
    struct stat info {};
    if (!hostStat(path, info) || S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.st_size);
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat info {};
    if (!hostStat(path, info) || S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileVersion> fileVersion(const std::string& path) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);  // before the look, so it cannot be late
    struct stat info {};
    if (!hostStat(path, info) || S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    FileVersion version;
    version.identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                                    static_cast<std::uint64_t>(info.st_ino)};
    version.length = static_cast<std::int64_t>(info.st_size);
    version.modified = FileStamp{static_cast<std::int64_t>(info.st_mtim.tv_sec),
                                 static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
    version.changed = FileStamp{static_cast<std::int64_t>(info.st_ctim.tv_sec),
                                static_cast<std::int64_t>(info.st_ctim.tv_nsec)};
    version.lookedAt =
        FileStamp{static_cast<std::int64_t>(now.tv_sec), static_cast<std::int64_t>(now.tv_nsec)};
    return version;
}

bool isSettledVersion(const FileVersion& version) {
    // File times come from the coarse clock the look was stamped with: a
    // change in an earlier tick than the look cannot be followed by one with
    // the same times. A time of whole seconds may come from a file system
    // that keeps no more (FAT keeps two seconds), so it must be two seconds
    // old; a time ahead of the look is never settled.
    const auto settled = [&](const FileStamp& stamp) {
        if (stamp.nanoseconds == 0) {
            return FileStamp{stamp.seconds + 2, 0} <= version.lookedAt;
        }
        return stamp < version.lookedAt;
    };
    return settled(version.changed);  // every change of bytes or times sets it
}

}  // namespace zv::platform
