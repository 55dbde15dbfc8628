// zvtool show FILE: one queued SMF message or one cc:Mail export file decoded
// for a person: the header as the gateway reads it, the recipients, the
// parcels (or detached files) with their names and sizes, and the text.
// Bytes that are not printable ASCII are shown as \xNN.
#include "common/site_names.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "tools/zvtool/commands.h"
#include "tools/zvtool/message_file.h"
#include "tools/zvtool/record_text.h"
#include "tools/zvtool/zvtool.h"

namespace zv::tools {

namespace {

// The DOS form of a path the administrator gave (host paths accepted).
std::string dosPathOf(const std::string& given) {
    // Only a leading slash marks a host path. If it has no DOS form, the text goes on unchanged
    // and the later open decides.
    if (!given.empty() && given[0] == '/') {
        if (std::optional<std::string> dos = platform::drivePathOfHostPath(given)) {
            return *dos;
        }
    }
    return given;
}

// The directory part of a DOS path, with its trailing backslash.
std::string directoryOf(const std::string& path) {
    // The colon counts as a separator too, so D:FILE gives D: and a bare name gives an empty
    // string. Callers can therefore put a file name straight after the result.
    const std::size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The parcel directory of a message file: OPARCEL beside OUT, IPARCEL
// beside IN; none for a file elsewhere.
std::string parcelDirectoryOf(const std::string& path) {
    std::string directory = directoryOf(path);
    // An empty directory would make size() - 1 wrap around below, and a lone backslash has no
    // directory name to compare.
    if (directory.size() < 2) {
        return {};
    }
    const std::string parent = directoryOf(directory.substr(0, directory.size() - 1));
    const std::string name =
        platform::upperAscii(directory.substr(parent.size(), directory.size() - parent.size() - 1));
    if (name == common::kOutQueue) {
        return common::outParcelsOf(parent);
    }
    if (name == common::kInQueue) {
        return common::inParcelsOf(parent);
    }
    return {};
}

// Lines end at LF, and one CR before it is dropped, so both line endings look alike. A last line
// without LF is still shown, while an LF at the very end adds no blank line.
void showText(const std::string& text, std::string& out) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        out += "  " + shown(line) + "\n";
        // The loop must stop here: npos + 1 wraps to 0, and the text would start again from the
        // beginning.
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
}

std::string sizeText(const std::string& path) {
    const std::optional<std::int64_t> size = platform::fileLength(path);
    return size ? std::to_string(*size) + " bytes" : std::string("missing");
}

// Expects a message in state Read whose body was asked for, since the body is printed at the end.
// The name as given is used for the heading, the DOS path only to find the parcels.
int showSmf(const std::string& given, const SmfFile& smf, const std::string& path,
            std::string& out) {
    const auto& message = smf.message;
    out += "*** SMF message " + given + " (" + std::to_string(smf.size) + " bytes, " +
           (smf.version.empty() ? std::string("no version line") : smf.version) + ")\n";
    out += "*** Header\n";
    for (std::size_t i = 0; i < message.headerLines.size(); ++i) {
        const std::string& line = message.headerLines[i];
        // A first line with a colon is an ordinary header field and is kept, even when a version
        // was found.
        if (i == 0 && !smf.version.empty() && line.find(':') == std::string::npos) {
            continue;  // the version line, shown above
        }
        out += "  " + shown(line) + "\n";
    }
    out += "*** Recipients\n";
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"To", &message.toList},
        {"Copies-to", &message.copiesToList},
        {"Send-to", &message.sendToList}};
    for (const auto& [field, list] : lists) {
        for (const std::string& address : *list) {
            out += std::string("  ") + field + ": " + shown(address) + "\n";
        }
    }
    std::string options;
    if (message.receiptRequested) {
        options += ", receipt requested";
    }
    // This option is tested the other way round: a non-delivery report is the ordinary case, so
    // only its absence is worth a word.
    if (!message.nonDeliveryReportWanted) {
        options += ", no non-delivery report";
    }
    if (message.deliveryReportWanted) {
        options += ", delivery confirmation";
    }
    if (!options.empty()) {
        // Each option was added with a comma and a space before it, so the first two characters
        // are cut off.
        out += "  Options: " + options.substr(2) + "\n";
    }
    const std::string parcels = parcelDirectoryOf(path);
    out += "*** Parcels: " + std::to_string(message.attachments.size()) + "\n";
    for (const auto& attachment : message.attachments) {
        // An unknown directory and a missing parcel are told apart: without a parcel directory no
        // file is looked for.
        out += "  " + shown(attachment.displayName) + "  parcel " + attachment.parcelName + ", " +
               (parcels.empty() ? std::string("parcel directory unknown")
                                : sizeText(parcels + attachment.parcelName)) +
               (attachment.date.empty() ? std::string() : ", dated " + shown(attachment.date)) +
               "\n";
    }
    out += "*** Body: " + std::to_string(smf.body.size()) + " bytes\n";
    showText(smf.body, out);
    return kExitOk;
}

// Optional header fields are left out when empty, whereas From and Subject are printed even
// without a value.
int showExport(const std::string& given, const ExportFile& exported, const std::string& path,
               std::string& out) {
    const auto& message = exported.message;
    out += "*** cc:Mail export file " + given + " (" + std::to_string(exported.size) + " bytes)\n";
    out += "*** Header\n";
    out += "  From: " + shown(message.sender) + "\n";
    if (!message.dateText.empty()) {
        out += "  Date: " + shown(message.dateText) + "\n";
    }
    out += "  Subject: " + shown(message.subject) + "\n";
    if (!message.notDeliverableLine.empty()) {
        out += "  " + shown(message.notDeliverableLine) + "\n";
    }
    if (!message.receiptFor.empty()) {
        out += "  Receipt for: " + shown(message.receiptFor) + "\n";
    }
    if (message.receiptRequested) {
        out += "  Receipt requested\n";
    }
    out += "*** Recipients (sent through MHS: " + std::to_string(message.sendToList.size()) + ")\n";
    for (const std::string& address : message.toList) {
        out += "  To: " + shown(address) + "\n";
    }
    for (const std::string& address : message.copiesToList) {
        out += "  Cc: " + shown(address) + "\n";
    }
    for (const std::string& address : message.sendToList) {
        out += "  Send-to: " + shown(address) + "\n";
    }
    // Detached files are looked up in the export file's own directory, not in a parcel directory
    // as for SMF messages.
    const std::string directory = directoryOf(path);
    out += "*** Files: " + std::to_string(message.attachments.size()) + "\n";
    for (const auto& item : message.attachments) {
        out += "  " + shown(item.fileName) + "  " + sizeText(directory + item.fileName) +
               (item.dateText.empty() ? std::string() : ", dated " + shown(item.dateText)) + "\n";
    }
    out += "*** Text: " + std::to_string(exported.textLines.size()) + " lines\n";
    for (const std::string& line : exported.textLines) {
        out += "  " + shown(line) + "\n";
    }
    return kExitOk;
}

// Meant for files that were neither read nor found damaged; every state but Busy gets the general
// open error.
std::string stateProblem(const std::string& given, FileState state) {
    if (state == FileState::Busy) {
        return "zvtool: " + given + " is held by a writer; try again when it is written\n";
    }
    return "zvtool: cannot open " + given + "\n";
}

}  // namespace

// The checks run from cheap to specific: argument count, directory, a trial open, then the first
// bytes, which choose the reader. A file that cannot be opened or read ends with kExitUsageOrOpen,
// while one whose content is damaged ends with kExitFaultOrNotFound.
int showCommand(const std::vector<std::string>& args, std::string& out, std::string& err) {
    if (args.size() != 1) {
        return usageError(err, "show takes one FILE");
    }
    const std::string& given = args[0];
    const std::string path = dosPathOf(given);
    if (platform::directoryExists(path)) {
        err += "zvtool: " + given + " is a directory; zvtool queue lists a gateway's queues\n";
        return kExitUsageOrOpen;
    }
    platform::DosFile file =
        platform::openFile(path, platform::Access::Read, platform::Sharing::DenyNone);
    if (!file.isOpen()) {
        err += "zvtool: cannot open " + given + "\n";
        return kExitUsageOrOpen;
    }
    // The choice of reader rests on at most the first 4096 bytes.
    std::string start(4096, '\0');
    const long got = file.read(start.data(), start.size());
    // A failed read counts as no bytes, and the buffer must shrink to what was read so that its
    // zero filling is not taken for file content.
    start.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    (void)file.close();  // only read: nothing to lose
    if (looksLikeExportFile(start)) {
        // The reader opens the file anew by its path, so it can still find it busy or missing
        // although the trial open worked.
        ExportFile exported = readExportFile(path);
        if (exported.state == FileState::Read) {
            return showExport(given, exported, path, out);
        }
        if (exported.state != FileState::Damaged) {
            err += stateProblem(given, exported.state);
            return kExitUsageOrOpen;
        }
        // A file that looked like an export file is not tried as an SMF message afterwards, so the
        // damage named is that of the export format.
        err += "zvtool: " + given + " is a damaged export file: " + exported.damage + "\n";
        return kExitFaultOrNotFound;
    }
    SmfFile smf = readSmfFile(path, true);
    if (smf.state == FileState::Read) {
        return showSmf(given, smf, path, out);
    }
    if (smf.state != FileState::Damaged) {
        err += stateProblem(given, smf.state);
        return kExitUsageOrOpen;
    }
    err += "zvtool: " + given + " is not an SMF message or a cc:Mail export file: " + smf.damage +
           "\n";
    return kExitFaultOrNotFound;
}

}  // namespace zv::tools
