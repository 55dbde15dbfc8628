// Whole-file helpers of the post office: reads, work files put in place by
// rename, and the removal of work files a stopped run left.
#include "sim/ccpo/file_access.h"

#include <cstdio>
#include <utility>

namespace zv::sim {

namespace {

// The largest number that four hex digits hold, so each name keeps eight characters before the dot
// and matches kWorkFilePattern.
constexpr unsigned kMaxWorkNumber = 0xFFFF;

// A new work file in the directory, held exclusively; its path in *path.
platform::DosFile createWorkFile(const std::string& directory, platform::Visibility visibility,
                                 std::string* path, int* error) {
    // Takes the lowest free number: with CCPO0000.$$$ present the file becomes CCPO0001.$$$.
    // Creating and testing for existence are one step, so two programs cannot both get the same
    // name.
    for (unsigned n = 0; n <= kMaxWorkNumber; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "CCPO%04X.$$$", n);
        *path = directory + name;
        platform::DosFile file =
            platform::createNewFile(*path, platform::Sharing::Exclusive, error);
        if (!file.isOpen()) {
            // Only a taken name is worth another number. Other errors, such as a missing
            // directory, would come back for each number and end the search at once.
            if (*error == platform::kDosFileExists) {
                continue;
            }
            return file;
        }
        if (visibility == platform::Visibility::Private) {
            // Made again as a private file: the name is ours now.
            (void)file.close();  // empty: nothing written
            file = platform::createFile(*path, platform::Sharing::Exclusive, visibility, error);
            if (!file.isOpen()) {
                (void)platform::removeFile(*path);  // after a failure: best effort
            }
        }
        return file;
    }
    *error = platform::kDosFileExists;
    // Reached when all 65536 names are taken; the caller gets a closed file and "file exists".
    return platform::DosFile();
}

}  // namespace

// The separator is kept so that a file name can be appended directly: "C:\POST\A.DAT" gives
// "C:\POST\" and "C:A.DAT" gives "C:".
std::string directoryPart(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// A moved-from string has no guaranteed value, so work_ is exchanged for an empty one. Otherwise
// the source's destructor could remove the work file that now belongs to this object.
StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)),
      work_(std::exchange(other.work_, std::string())),
      file_(std::move(other.file_)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
    if (this != &other) {
        // A work file still pending here is removed before the other one is taken over, since
        // nothing would remember its name afterwards.
        discard();
        target_ = std::move(other.target_);
        work_ = std::exchange(other.work_, std::string());
        file_ = std::move(other.file_);
    }
    return *this;
}

StagedFile::~StagedFile() {
    discard();
}

platform::DosResult StagedFile::write(const std::string& target, std::string_view content,
                                      platform::Visibility visibility) {
    discard();
    int error = platform::kDosOk;
    std::string work;
    file_ = createWorkFile(directoryPart(target), visibility, &work, &error);
    if (!file_.isOpen()) {
        return platform::DosResult::failed(error);
    }
    // The members are set only once the file is open. After a failed creation the local name may
    // be that of another program's work file, which discard() must not remove.
    target_ = target;
    work_ = work;
    // Flushed before the rename can happen, so that the target name does not come to stand for
    // content not yet written. Both failures are reported as a write fault, whatever their cause.
    if (!file_.write(content) || !file_.flush()) {
        discard();
        return platform::DosResult::failed(platform::kDosWriteFault);
    }
    return {};
}

// The rename is done while the work file is still held open, so no other run can take it for
// abandoned in between. With nothing staged the result is "invalid handle". A failed rename gives
// the work file up, so a retry has to start with write().
platform::DosResult StagedFile::putInPlace(bool replace) {
    platform::DosResult done = platform::DosResult::failed(platform::kDosInvalidHandle);
    if (!work_.empty()) {
        done =
            replace ? platform::replaceFile(work_, target_) : platform::publishFile(work_, target_);
    }
    if (!done) {
        discard();
        return done;
    }
    // From here the file belongs to the target name; with work_ empty, the destructor has nothing
    // to remove.
    work_.clear();
    (void)file_.close();  // flushed and in place already
    return done;
}

platform::DosResult StagedFile::replaceTarget() {
    return putInPlace(true);
}

platform::DosResult StagedFile::publishTarget() {
    return putInPlace(false);
}

// Closes before removing, because the file is held exclusively. It may be called repeatedly: with
// work_ empty only the close is left to do.
void StagedFile::discard() {
    (void)file_.close();  // the work file is given up
    if (!work_.empty()) {
        (void)platform::removeFile(work_);  // after a failure: best effort
        work_.clear();
    }
}

platform::DosResult replaceWholeFile(const std::string& path, std::string_view content,
                                     platform::Visibility visibility) {
    StagedFile file;
    if (const platform::DosResult written = file.write(path, content, visibility); !written) {
        return written;
    }
    return file.replaceTarget();
}

int removeAbandonedWork(const std::string& directory) {
    int removed = 0;
    platform::FileSearch search;
    for (bool found = search.first(directory + std::string(kWorkFilePattern)); found;
         found = search.next()) {
        const std::string path = directory + search.entry().name;
        // A live writer holds its work file exclusively; a stopped one no longer does.
        platform::DosFile probe =
            platform::openFile(path, platform::Access::Read, platform::Sharing::Exclusive);
        if (!probe.isOpen()) {
            continue;
        }
        (void)probe.close();  // a probe: nothing written
        // Only files really removed are counted; one that cannot be removed stays for a later run
        // and does not stop the search.
        if (platform::removeFile(path)) {
            ++removed;
        }
    }
    return removed;
}

std::string dosErrorText(int error) {
    switch (error) {
        case platform::kDosFileNotFound:
            return "file not found";
        case platform::kDosPathNotFound:
            return "path not found";
        case platform::kDosAccessDenied:
            return "access denied";
        case platform::kDosSharingViolation:
            return "in use by another program";
        case platform::kDosDiskFull:
            return "disk full";
        case platform::kDosFileExists:
            return "file exists";
        case platform::kDosInvalidDrive:
            return "no such drive";
        case platform::kDosWriteFault:
            return "write error";
        case platform::kDosReadFault:
            return "read error";
        default:
            return "DOS error " + std::to_string(error);
    }
}

}  // namespace zv::sim
