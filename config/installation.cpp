// The gateway tree, the marker and the program files. The program copies
// itself as GWCONFIG.EXE, the gateway as INPOST.EXE and its help file as
// GWCONFIG.HLP; a file whose stamp equals the installed one is not copied.
#include "config/installation.h"

#include "common/copy_file.h"
#include "common/site_names.h"
#include "config/console_input.h"
#include "mhs/host_registration.h"
#include "platform/dos_file.h"

namespace zv::config {

namespace {

std::string withoutTrailingBackslash(std::string path) {
    while (path.size() > 1 && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

void makeDirectoryWithFlag(const std::string& directory) {
    // One there already is fine; one that cannot be made fails the flag file too.
    (void)platform::makeDirectory(withoutTrailingBackslash(directory));
    std::string flag = directory + "MAIL.FLG";
    platform::DosFile file = platform::createNewFile(flag);
    if (file.isOpen()) {
        (void)file.close();                       // an empty flag file: nothing written
        (void)platform::setReadOnly(flag, true);  // a flag file that stays writable still flags
    }
}

// A last-write date and time as a directory entry holds it: whole seconds
// counted in two-second steps, so copies that lost the fraction of a second
// (or an odd second) still count as the same file.
std::int64_t directoryStamp(const platform::FileStamp& stamp) {
    return stamp.seconds >= 0 ? stamp.seconds / 2 : (stamp.seconds - 1) / 2;
}

}  // namespace

bool updateProgramFile(const std::string& source, const std::string& target,
                       const std::string& message) {
    platform::FileStamp targetStamp = platform::fileStamp(target).value_or(platform::FileStamp{});
    platform::FileStamp sourceStamp = platform::fileStamp(source).value_or(targetStamp);
    if (directoryStamp(sourceStamp) == directoryStamp(targetStamp)) {
        return true;
    }
    consoleOut(message);
    return common::copyFile(source, target).done();
}

void makeGatewayTree(ConfigSession& session) {
    // One there already is fine, as in makeDirectoryWithFlag.
    (void)platform::makeDirectory(session.mailRoot + common::kGates);
    if (session.globalMhs) {
        return;
    }
    mhs::registerHost(session.mailRoot, session.gatewayName, mhs::kHostDescription);
    makeDirectoryWithFlag(session.gatewayDir());
    for (const char* sub : common::kGatewayDirectories) {
        makeDirectoryWithFlag(session.gatewayDir() + sub + "\\");
    }
}

bool makeInstalledMarker(const ConfigSession& session) {
    std::string marker = session.publicDir() + common::kInstalledMarkFile;
    if (platform::fileExists(marker)) {
        return true;
    }
    platform::DosFile file = platform::createNewFile(marker);
    if (file.isOpen()) {
        (void)file.close();  // an empty marker: nothing written
        return true;
    }
    return !session.globalMhs;
}

bool updateProgramFiles(const ConfigSession& session) {
    const std::string target = session.publicDir();
    return updateProgramFile(session.programDir + "ZVCCIN.EXE", target + "INPOST.EXE",
                             "Updating Gateway INPOST.EXE\n") &&
           updateProgramFile(session.programPath, target + "GWCONFIG.EXE",
                             "Updating Gateway GWCONFIG.EXE\n") &&
           updateProgramFile(session.programDir + "ZVCCMAIL.HLP", target + "GWCONFIG.HLP",
                             "Updating Gateway GWCONFIG.HLP\n");
}

bool hasCcMailUtilities(const ConfigSession& session) {
    return platform::fileExists(session.publicDir() + "IMPORT.EXE") &&
           platform::fileExists(session.publicDir() + "EXPORT.EXE");
}

std::string copyCcMailUtilities(const ConfigSession& session, const std::string& directory) {
    for (const char* name : {"IMPORT.EXE", "EXPORT.EXE"}) {
        if (!platform::fileExists(directory + name)) {
            return name;
        }
        // A failed copy is not reported: the utility is then missing at the next start.
        (void)common::copyFile(directory + name, session.publicDir() + name);
    }
    if (platform::fileExists(directory + "IE.RI")) {
        (void)common::copyFile(directory + "IE.RI", session.publicDir() + "IE.RI");  // as above
    }
    return "";
}

}  // namespace zv::config
