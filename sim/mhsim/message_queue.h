// Queuing an SMF message for a gateway, as the MHS host does. The parcels
// and the message are written under work names ("XXXXXXXX.$$$", which the
// gateway never takes) and flushed; then the parcels are renamed to their
// final names in OPARCEL\ and the message to its final name in OUT\ last, so
// the gateway never sees part of a file nor a message whose parcels are not
// there yet. The next send removes what a stopped send left: its work files
// and, when it stopped between the two renames, the parcels its message
// work file names.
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
