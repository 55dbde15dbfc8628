// Reading one queued SMF message: the first 31744 bytes of the file give the
// header, its lines and the fields the gateway uses; the body stays in the
// file and is streamed from `headerLength` on when it is needed.
#pragma once

#include <string>

#include "gateway/inbound/inbound_message.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {

enum class ReadOutcome { Read, Empty };

// Reads the open file from its start into the message and logs what the
// reader reports ("Processing Message from MHS...", the sender, the subject,
// left-out addresses and attachments). Empty: nothing could be read.
ReadOutcome readInboundMessage(platform::DosFile& file, InboundMessage& message);

// The header part of the above, on the bytes read.
void parseInboundHeader(std::string buffer, InboundMessage& message);

}  // namespace zv::gateway::inbound
