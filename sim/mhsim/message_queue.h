// Queuing an SMF message for a gateway, as the MHS host does: the parcels
// into OPARCEL\ first, then the message file (no extension) into OUT\, each
// under a unique name, written under an exclusive lock and flushed, so the
// gateway never takes a message whose parcels are not there yet.
#pragma once

#include <string>
#include <vector>

namespace zv::sim {

struct OutgoingMessage {
    std::string root;     // host path of the mail root
    std::string gateway;  // gateway (MHS host) name
    int version = 70;     // SMF version: 70 or 71
    std::string from;
    std::vector<std::string> to;
    std::vector<std::string> copiesTo;
    std::vector<std::string> sendTo;  // empty: every To: and Copies-to: address
    std::string subject;
    std::string bodyFile;                  // empty: no text
    std::vector<std::string> attachFiles;  // host paths
    std::string mcbOptions;                // empty: no MCB-options: line
    std::string date;                      // empty: now
    std::string messageId;                 // empty: made from the time and the file name
};

struct QueuedMessage {
    std::string messagePath;               // the file in OUT\ (host path)
    std::vector<std::string> parcelNames;  // in OPARCEL\, in attachment order
};

// Checks everything first; on failure nothing is left in the queues.
bool queueMessage(const OutgoingMessage& message, QueuedMessage* queued, std::string* problem);

}  // namespace zv::sim
