// The queue file writer: work file, flush, rename into place.
#include "common/queue_file.h"

namespace zv::common {

QueueFileWriter::~QueueFileWriter() {
    abandon();
}

bool QueueFileWriter::create(const std::string& directory, int* error) {
    abandon();
    directory_ = directory;
    file_ = platform::createUniqueFile(directory, &workName_, platform::Sharing::Exclusive, error,
                                       kQueueWorkExtension);
    if (!file_.isOpen()) {
        workName_.clear();
        return false;
    }
    name_ = workName_.substr(0, workName_.size() - kQueueWorkExtension.size());
    return true;
}

bool QueueFileWriter::commit(int* error) {
    if (workName_.empty()) {
        if (error != nullptr) {
            *error = platform::kDosInvalidHandle;
        }
        return false;
    }
    const bool flushed = file_.flush();
    const bool closed = file_.close();
    if (!flushed || !closed) {
        if (error != nullptr) {
            *error = platform::kDosWriteFault;
        }
        abandon();
        return false;
    }
    if (const platform::DosResult published =
            platform::publishFile(directory_ + workName_, directory_ + name_);
        !published) {
        if (error != nullptr) {
            *error = published.error();
        }
        abandon();
        return false;
    }
    workName_.clear();
    return true;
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

std::string writeQueueFile(const std::string& directory, std::string_view content, int* error) {
    QueueFileWriter writer;
    if (!writer.create(directory, error)) {
        return {};
    }
    if (!content.empty() && !writer.file().write(content)) {
        if (error != nullptr) {
            *error = platform::kDosDiskFull;
        }
        return {};
    }
    if (!writer.commit(error)) {
        return {};
    }
    return writer.name();
}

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
