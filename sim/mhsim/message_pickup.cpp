// Printing and removing the messages a gateway queued in IN\ and IPARCEL\.
#include "sim/mhsim/message_pickup.h"

#include <iostream>
#include <set>

#include "common/dos_file_name.h"
#include "common/site_names.h"
#include "common/whole_file.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "sim/mhsim/file_bytes.h"
#include "sim/mhsim/mail_root.h"
#include "sim/mhsim/smf_reader.h"
#include "sim/stop_point.h"

namespace zv::sim {

namespace {

// Pickup moves each message through states that can be told apart on disk, so that a stop at any
// point neither loses a message unprinted nor prints it again once taken. Under a lock on IN,
// pickUpMessages first has finishStoppedPickups clear what an earlier stop left, then prints each
// queued message, flushes, renames it with this extension and removes its parcels and the file.
// The rename is the dividing line: before it the message is still queued, after it only removal
// remains. At the end, parcels that no printed message named are listed but kept.
constexpr const char* kTakenExtension = ".PCK";

std::string versionLabel(int version) {
    if (version == 0) {
        return "no SMF version line";
    }
    return "SMF-" + std::to_string(version);
}

// A message without the field has no parcels, which gives an empty list and not an error.
std::vector<std::string> parcelNamesOf(const SmfFile& message) {
    if (std::optional<std::string> value = smfFieldValue(message, "Attachment:")) {
        return splitParcelNames(*value);
    }
    return {};
}

// Removes the parcels of a message and then the message file.
void removeTaken(const std::string& path, const std::vector<std::string>& parcelPaths) {
    // The message is taken already (renamed): what stays is litter, not mail.
    for (const std::string& parcelPath : parcelPaths) {
        (void)platform::removeFile(parcelPath);
    }
    (void)platform::removeFile(path);
}

// Finishes the pickups that a stopped pickup had begun: the messages it had
// renamed lose their parcels and then themselves.
void finishStoppedPickups(const std::string& inDir, const std::string& parcelDir) {
    platform::FileSearch search;
    for (bool found = search.first(joinPath(inDir, std::string("*") + kTakenExtension)); found;
         found = search.next()) {
        const std::string path = joinPath(inDir, search.entry().name);
        // One that cannot be read is passed over and keeps its name, so the next pickup tries it
        // again.
        std::optional<std::string> bytes = common::readWholeFile(path);
        if (!bytes) {
            continue;
        }
        std::vector<std::string> parcelPaths;
        for (const std::string& parcel : parcelNamesOf(parseSmfFile(*bytes))) {
            // The names come out of the message text, so one that is not a plain file name is
            // never joined to the parcel directory and nothing is removed for it.
            if (common::isPlainFileName(parcel)) {
                parcelPaths.push_back(joinPath(parcelDir, parcel));
            }
        }
        // The message goes last: if this is stopped too, the renamed file is still there to name
        // its parcels for the next attempt.
        removeTaken(path, parcelPaths);
        std::cerr << "mhsim: IN/" << search.entry().name
                  << " was taken by a pickup that stopped; its removal is finished\n";
    }
}

}  // namespace

// Drops the CR of each CR LF pair and ends non-empty text with a line feed: "a\r\nb" becomes
// "a\nb\n". A CR on its own is kept, and empty text stays empty.
std::string textForConsole(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        result += text[i];
    }
    if (!result.empty() && result.back() != '\n') {
        result += '\n';
    }
    return result;
}

// Returns false at the first message that cannot be printed or taken; those handled before it are
// already gone and counted. The counts are added to, so the caller has to start them at zero.
bool pickUpMessages(const std::string& root, const std::string& gateway, std::ostream& out,
                    PickupCounts* counts, std::string* problem) {
    std::string gatewayDir = gatewayDirectoryOf(root, gateway);
    std::string inDir = joinPath(gatewayDir, common::kInQueue);
    std::string parcelDir = joinPath(gatewayDir, common::kInParcels);
    if (!platform::directoryExists(inDir) || !platform::directoryExists(parcelDir)) {
        *problem = "no gateway " + gateway + " under " + root +
                   " (no IN/ and IPARCEL/; run mhsim gateway first)";
        return false;
    }
    // Kept in a local variable to the end of the function, so a second pickup of the same gateway
    // is turned away for as long as this one works.
    platform::DosFile lock = platform::lockDirectory(asDirectory(inDir));
    if (!lock.isOpen()) {
        *problem = "another pickup of gateway " + gateway + " is in progress";
        return false;
    }
    // Must come after the lock: without it, the renamed message of a pickup still at work would
    // look like one left by a stop.
    finishStoppedPickups(inDir, parcelDir);
    std::set<std::string> named;  // parcels of the messages picked up, upper case
    platform::FileSearch search;
    // The pattern takes names without an extension, so a message renamed with .PCK no longer
    // counts as queued.
    for (bool found = search.first(joinPath(inDir, "*.")); found; found = search.next()) {
        const std::string name = search.entry().name;
        std::string path = joinPath(inDir, name);
        platform::DosFile file =
            platform::openFile(path, platform::Access::Read, platform::Sharing::Exclusive);
        std::optional<std::string> bytes;
        if (file.isOpen()) {
            bytes = common::readRest(file);
        }
        // Covers both a failed open, as when another program still holds the message, and a failed
        // read. The message stays queued and the loop goes on to the next.
        if (!bytes) {
            std::cerr << "mhsim: IN/" << name << " is in use or unreadable; left for later\n";
            ++counts->leftLocked;
            continue;
        }
        SmfFile message = parseSmfFile(*bytes);
        out << "=== Message IN/" << name << " (" << versionLabel(message.version) << ", "
            << bytes->size() << " bytes) ===\n";
        for (const std::string& line : message.headerLines) {
            out << line << "\n";
        }
        out << "\n" << textForConsole(message.text);

        const std::vector<std::string> parcels = parcelNamesOf(message);
        std::vector<std::string> displayNames;
        if (std::optional<std::string> value = smfFieldValue(message, "Attachment-name:")) {
            displayNames = splitAttachmentNames(*value);
        }
        std::vector<std::string> removable;
        for (std::size_t i = 0; i < parcels.size(); ++i) {
            // Names and parcels are paired by position: with two parcels and one name, the second
            // is shown as "UNKNOWN".
            std::string displayName = i < displayNames.size() ? displayNames[i] : "UNKNOWN";
            out << "  [parcel " << parcels[i] << "] \"" << displayName << "\": ";
            if (!common::isPlainFileName(parcels[i])) {
                out << "not a plain file name; ignored\n";
                continue;
            }
            std::string parcelPath = joinPath(parcelDir, parcels[i]);
            std::optional<std::int64_t> size = platform::fileLength(parcelPath);
            if (!size) {
                out << "missing from IPARCEL/\n";
                continue;
            }
            out << *size << " bytes\n";
            // Only parcels that were found and shown get this far; missing or ignored ones are not
            // removed later.
            removable.push_back(parcelPath);
            named.insert(platform::upperAscii(parcels[i]));
        }
        out << "\n";
        // Flushed before the check, so that a full disk or closed pipe shows up while the message
        // is still queued and can be printed again.
        out.flush();
        if (!out) {
            *problem = "could not write the output; IN/" + name + " stays queued";
            return false;
        }
        (void)file.close();  // only read: nothing to lose
        // A stop here leaves the message under its own name, and the next pickup prints it once
        // more.
        stopPoint("mhsim-pickup-printed");
        // The rename takes the message: from here on it is never printed again.
        const std::string taken = path + kTakenExtension;
        if (!platform::renameFile(path, taken)) {
            *problem = "cannot take IN/" + name + " off the queue; it stays queued";
            return false;
        }
        // A stop here leaves a .PCK file, which finishStoppedPickups removes next time without
        // printing it.
        stopPoint("mhsim-pickup-taken");
        removeTaken(taken, removable);
        ++counts->pickedUp;
    }
    platform::FileSearch leftovers;
    for (bool found = leftovers.first(joinPath(parcelDir, "*.*")); found;
         found = leftovers.next()) {
        const platform::FindEntry& entry = leftovers.entry();
        // The names in the set are in upper case, so the entry is raised too before the lookup.
        // The set knows only this call's messages: a parcel of a message left as in use is listed
        // as well, which is one reason why nothing is removed here.
        if (platform::equalsIgnoreCaseAscii(entry.name, "MAIL.FLG") ||
            platform::matchesDosPattern(entry.name, "*.$$$") ||
            named.count(platform::upperAscii(entry.name)) != 0) {
            continue;
        }
        out << "IPARCEL/" << entry.name << " (" << entry.size
            << " bytes) is named by no message picked up; left in place\n";
    }
    return true;
}

}  // namespace zv::sim
