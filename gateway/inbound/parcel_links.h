// Parcels under their display names. The import utility names a file item
// after its file, so each parcel gets a second name (a hard link in OPARCEL\)
// taken from its display name; the queued message keeps naming the parcel
// by its own name, so a message that stays queued loses nothing.
#pragma once

#include <string>

#include "gateway/control/run_context.h"
#include "gateway/inbound/inbound_message.h"

namespace zv::gateway::inbound {

// For every attachment whose display name differs from its parcel name: the
// last 12 characters of the display name become a second name of the
// parcel, when no file of that name exists. The attachment keeps its own
// name when that name is taken or the parcel is missing. False (logged) when
// a link could not be made for another reason (a full or read-only
// OPARCEL\): the message waits rather than reach cc:Mail under parcel names.
bool linkParcelsToDisplayNames(const control::RunContext& context, InboundMessage& message);

// The second name linkParcelsToDisplayNames gives the attachment's parcel,
// or an empty string when it makes none.
std::string parcelLinkName(const Attachment& attachment);

// Removes the second names again (the message stays queued).
void removeParcelLinks(const control::RunContext& context, InboundMessage& message);

// Removes every parcel of a handled message, under both names.
void removeParcels(const control::RunContext& context, const InboundMessage& message);

}  // namespace zv::gateway::inbound
