// The queue file writer: work file, flush, rename into place.
#include "common/queue_file.h"

namespace zv::common {

// Does nothing after commit or closeForLater succeeded, because both clear workName_; a file
// already handed over is therefore not deleted.
QueueFileWriter::~QueueFileWriter() {
    abandon();
}

platform::DosResult QueueFileWriter::create(const std::string& directory) {
    // A writer can be used again: a work file still pending from an earlier create is removed
    // first.
    abandon();
    directory_ = directory;
    int error = platform::kDosOk;
    file_ = platform::createUniqueFile(directory, &workName_, platform::Sharing::Exclusive, &error,
                                       kQueueWorkExtension);
    if (!file_.isOpen()) {
        // A non-empty workName_ means this writer owns a work file. It must be empty here, or
        // abandon would try to remove a file that was not created.
        workName_.clear();
        return platform::DosResult::failed(error);
    }
    // Cuts the four characters of the extension: 1A2B3C4D.$$$ gives the final name 1A2B3C4D.
    name_ = workName_.substr(0, workName_.size() - kQueueWorkExtension.size());
    return {};
}

platform::DosResult QueueFileWriter::commit() {
    if (workName_.empty()) {
        return platform::DosResult::failed(platform::kDosInvalidHandle);
    }
    // Both calls run before either result is tested, so the file gets closed even when the flush
    // fails. The rename waits for both, as it makes the file visible to the peer.
    const bool flushed = file_.flush();
    const bool closed = file_.close();
    if (!flushed || !closed) {
        abandon();
        return platform::DosResult::failed(platform::kDosWriteFault);
    }
    const platform::DosResult published =
        platform::publishFile(directory_ + workName_, directory_ + name_);
    if (!published) {
        abandon();
        return published;
    }
    // Ends ownership, so the destructor leaves the file alone; name_ stays set for name() and
    // path().
    workName_.clear();
    return {};
}

std::optional<std::string> QueueFileWriter::closeForLater() {
    if (workName_.empty()) {
        return std::nullopt;
    }
    if (!file_.close()) {
        abandon();
        return std::nullopt;
    }
    std::string workPath = directory_ + workName_;
    // From here the caller must rename or remove the file; this writer no longer will.
    workName_.clear();
    return workPath;
}

void QueueFileWriter::abandon() {
    if (workName_.empty()) {
        return;
    }
    (void)file_.close();  // the work file is given up
    // Nothing more can be done about a work file that cannot be removed:
    // the next start removes it.
    (void)platform::removeFile(directory_ + workName_);
    workName_.clear();
}

// The early returns rely on the writer's destructor to remove the work file. Empty content still
// produces an empty queue file, and a failed write is reported as disk full whatever its cause.
std::string writeQueueFile(const std::string& directory, std::string_view content, int* error) {
    auto failed = [&](int code) {
        if (error != nullptr) {
            *error = code;
        }
        return std::string();
    };
    QueueFileWriter writer;
    if (const platform::DosResult created = writer.create(directory); !created) {
        return failed(created.error());
    }
    if (!content.empty() && !writer.file().write(content)) {
        return failed(platform::kDosDiskFull);
    }
    if (const platform::DosResult committed = writer.commit(); !committed) {
        return failed(committed.error());
    }
    return writer.name();
}

// Matches by extension alone, so a work file still being written matches too: call it before any
// writer starts in the directory. Files that cannot be removed are skipped and not counted.
int removeStaleQueueWork(const std::string& directory) {
    int removed = 0;
    platform::FileSearch search;
    if (!search.first(directory + "*" + std::string(kQueueWorkExtension))) {
        return 0;
    }
    do {
        if (platform::removeFile(directory + search.entry().name)) {
            ++removed;
        }
    } while (search.next());
    return removed;
}

}  // namespace zv::common
