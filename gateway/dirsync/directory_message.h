// A directory message for MHS (IN\) and its one parcel (IPARCEL\): both are
// written whole as work files first, so that their final names can be put
// on record before either is in place; then the parcel is put in place, and
// the message that names it after it.
#pragma once

#include <functional>
#include <string>

#include "gateway/control/run_context.h"

namespace zv::gateway::dirsync {

// Told the final names of the parcel (empty when there is none) and of the
// message once both are whole, before either is in place; false stops the
// send and both work files go.
using BeforeQueued = std::function<bool(const std::string& parcel, const std::string& message)>;

enum class WithoutParcel {
    Stop,       // no parcel, no message
    SendAnyway  // the message goes and names no file
};

// Queues the parcel bytes and the message that `messageFor` makes for the
// parcel's name. A queue that cannot be written is logged ("Error creating
// temp file in %s") and noted as work left undone; false then, and nothing
// of this message is left in either queue.
bool queueDirectoryMessage(const control::RunContext& context, const std::string& parcelBytes,
                           const std::function<std::string(const std::string&)>& messageFor,
                           WithoutParcel withoutParcel, const BeforeQueued& beforeQueued);

}  // namespace zv::gateway::dirsync
