// Reading one queued SMF message: the header is read from the file in
// blocks until the empty line that ends it (at most kMaxHeaderBytes), its
// lines and the fields the gateway uses are taken; the body stays in the file
// and is streamed from `headerLength` on when it is needed.
#pragma once

#include <string>

#include "gateway/inbound/inbound_message.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {

enum class ReadOutcome {
    Read,
    Empty,           // nothing could be read
    HeaderTooLarge,  // no header end within kMaxHeaderBytes: the fields of
                     // those bytes are read, for the report to the sender
};

// Reads the open file from its start into the message and logs what the
// reader reports ("Processing Message from MHS...", the sender, the subject,
// refused attachments).
ReadOutcome readInboundMessage(platform::DosFile& file, InboundMessage& message);

// The header bytes of the open file as they are on disk, read from its
// start in blocks up to and including the line that ends the header; a file
// without header end is header up to its end. False when more than kMaxHeaderBytes would be
// needed (*header then holds the first kMaxHeaderBytes) or on a read error.
bool readHeaderBytes(platform::DosFile& file, std::string* header);

// The header part of the above, on the bytes read.
void parseInboundHeader(std::string buffer, InboundMessage& message);

}  // namespace zv::gateway::inbound
