// The directory message writer: two queue work files, then the parcel and
// the message renamed into place in that order.
#include "gateway/dirsync/directory_message.h"

#include "common/queue_file.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "platform/dos_file.h"

namespace zv::gateway::dirsync {

namespace {

// The constant false result lets a caller log, note the work left undone and fail in one return
// statement.
bool cannotWrite(const std::string& directory) {
    control::logPrintf("Error creating temp file in %s\n", directory.c_str());
    control::noteWorkLeftUndone();
    return false;
}

}  // namespace

bool queueDirectoryMessage(const control::RunContext& context, const std::string& parcelBytes,
                           const std::function<std::string(const std::string&)>& messageFor,
                           WithoutParcel withoutParcel, const BeforeQueued& beforeQueued) {
    const std::string parcelDirectory = context.inParcelDirectory();
    const std::string inDirectory = context.inDirectory();
    common::QueueFileWriter parcel;  // a writer not committed removes its work file
    std::string parcelName;
    if (parcel.create(parcelDirectory) && parcel.file().write(parcelBytes)) {
        parcelName = parcel.name();
    } else {
        // The unfinished work file goes at once. parcelName stays empty, and that is what tells
        // the later steps to commit no parcel and remove none.
        parcel.abandon();
        cannotWrite(parcelDirectory);
        if (withoutParcel == WithoutParcel::Stop) {
            return false;
        }
    }
    common::QueueFileWriter message;
    if (!message.create(inDirectory) || !message.file().write(messageFor(parcelName))) {
        return cannotWrite(inDirectory);
    }
    // Both names are final here, and the message text already holds the parcel's. On false neither
    // writer has been committed, so both work files vanish with them.
    if (beforeQueued && !beforeQueued(parcelName, message.name())) {
        return false;
    }
    // If this fails the message is still only a work file, so nothing is left that names a parcel.
    if (!parcelName.empty() && !parcel.commit()) {
        return cannotWrite(parcelDirectory);
    }
    if (!message.commit()) {
        // The parcel already has its final name, so it has to be removed by that name; otherwise
        // it would stay behind with no message pointing to it.
        if (!parcelName.empty()) {
            (void)platform::removeFile(parcelDirectory +
                                       parcelName);  // best effort, after a failure
        }
        return cannotWrite(inDirectory);
    }
    return true;
}

}  // namespace zv::gateway::dirsync
