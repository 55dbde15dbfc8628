// Picking up what a gateway queued for the MHS host: every finished message
// file in IN\ (a name without extension; never a work file "*.$$$") is
// printed (header lines, text, parcels with their names and sizes) and then
// taken: renamed to "NAME.PCK", its parcels in IPARCEL\ removed, and the
// renamed file removed last. A pickup stopped after the rename is finished
// by the next one without printing the message again; one stopped before it
// prints the message again, whole. A message the gateway still holds locked
// is left for later. One pickup at a time: it holds IN\ locked.
#pragma once

#include <ostream>
#include <string>

namespace zv::sim {

struct PickupCounts {
    int pickedUp = 0;
    int leftLocked = 0;
};

// False with *problem when the gateway has no IN\ or IPARCEL\, or when the
// output could not be written (nothing more is removed then).
bool pickUpMessages(const std::string& root, const std::string& gateway, std::ostream& out,
                    PickupCounts* counts, std::string* problem);

// The text of a message for the console: CR LF line ends as LF, a final
// line end added when missing.
std::string textForConsole(const std::string& text);

}  // namespace zv::sim
