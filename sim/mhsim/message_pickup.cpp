// Printing and removing the messages a gateway queued in IN\ and IPARCEL\.
#include "sim/mhsim/message_pickup.h"

#include <iostream>
#include <set>

#include "common/path_rules.h"
#include "platform/dos_file.h"
#include "sim/mhsim/file_bytes.h"
#include "sim/mhsim/mail_root.h"
#include "sim/mhsim/smf_reader.h"

namespace zv::sim {

namespace {

std::string versionLabel(int version) {
    if (version == 0) {
        return "no SMF version line";
    }
    return "SMF-" + std::to_string(version);
}

}  // namespace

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

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) {
        return false;
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') {
            return false;
        }
    }
    return true;
}

bool pickUpMessages(const std::string& root, const std::string& gateway, std::ostream& out,
                    PickupCounts* counts, std::string* problem) {
    std::string gatewayDir = gatewayDirectoryOf(root, gateway);
    std::string inDir = joinPath(gatewayDir, "IN");
    std::string parcelDir = joinPath(gatewayDir, "IPARCEL");
    if (!platform::directoryExists(inDir) || !platform::directoryExists(parcelDir)) {
        *problem = "no gateway " + gateway + " under " + root +
                   " (no IN/ and IPARCEL/; run mhsim gateway first)";
        return false;
    }
    std::set<std::string> named;  // parcels of the messages picked up, upper case
    platform::FileSearch search;
    for (bool found = search.first(joinPath(inDir, "*.")); found; found = search.next()) {
        const std::string name = search.entry().name;
        std::string path = joinPath(inDir, name);
        platform::DosFile file =
            platform::openFile(path, platform::Access::Read, platform::Sharing::Exclusive);
        std::optional<std::string> bytes;
        if (file.isOpen()) {
            bytes = readOpenFile(file);
        }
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

        std::vector<std::string> parcels;
        std::vector<std::string> displayNames;
        if (std::optional<std::string> value = smfFieldValue(message, "Attachment:")) {
            parcels = splitParcelNames(*value);
        }
        if (std::optional<std::string> value = smfFieldValue(message, "Attachment-name:")) {
            displayNames = splitAttachmentNames(*value);
        }
        std::vector<std::string> removable;
        for (std::size_t i = 0; i < parcels.size(); ++i) {
            std::string displayName = i < displayNames.size() ? displayNames[i] : "UNKNOWN";
            out << "  [parcel " << parcels[i] << "] \"" << displayName << "\": ";
            if (!isPlainFileName(parcels[i])) {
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
            removable.push_back(parcelPath);
            named.insert(common::toUpperAscii(parcels[i]));
        }
        out << "\n";
        out.flush();
        if (!out) {
            *problem = "could not write the output; IN/" + name + " stays queued";
            return false;
        }
        for (const std::string& parcelPath : removable) {
            platform::removeFile(parcelPath);
        }
        platform::removeFile(path);
        ++counts->pickedUp;
    }
    platform::FileSearch leftovers;
    for (bool found = leftovers.first(joinPath(parcelDir, "*.*")); found;
         found = leftovers.next()) {
        const platform::FindEntry& entry = leftovers.entry();
        if (common::equalsIgnoreCase(entry.name, "MAIL.FLG") ||
            named.count(common::toUpperAscii(entry.name)) != 0) {
            continue;
        }
        out << "IPARCEL/" << entry.name << " (" << entry.size
            << " bytes) is named by no message picked up; left in place\n";
    }
    return true;
}

}  // namespace zv::sim
