// Picking up what a gateway queued for the MHS host: every message file in
// IN\ (no extension) is printed (header lines, text, parcels with their
// names and sizes) and only then removed together with its parcels in
// IPARCEL\. A message the gateway still holds locked is left for later.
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

// True for a name that may be used as a plain file name in a queue
// directory (no separator, drive colon, "..", or control character).
bool isPlainFileName(const std::string& name);

}  // namespace zv::sim
