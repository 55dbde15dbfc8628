// Making a mail root and registering gateway hosts in its tables.
#include "sim/mhsim/mail_root.h"

#include <optional>

#include "common/site_names.h"
#include "common/whole_file.h"
#include "mhs/host_registration.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "sim/mhsim/file_bytes.h"
#include "sim/mhsim/host_tables.h"

namespace zv::sim {

namespace {

// The mail root in the DOS form the host registration works on ("C:\SRV\MHS\").
std::string dosMailRoot(const std::string& root) {
    std::optional<std::string> drivePath = platform::drivePathOfHostPath(root);
    std::string dos = drivePath ? *drivePath : root;
    if (dos.empty() || dos.back() != '\\') {
        dos += '\\';
    }
    return dos;
}

// Writes a table that only grows (records are inserted or appended), in
// place, so other readers never see it missing.
bool rewriteTable(const std::string& path, const std::string& bytes) {
    platform::DosFile file = platform::openFile(path, platform::Access::ReadWrite);
    if (!file.isOpen()) {
        return false;
    }
    return file.seek(0) && writeAndFlush(file, bytes) && file.close();
}

}  // namespace

std::string gatewayDirectoryOf(const std::string& root, const std::string& gatewayName) {
    return joinPath(joinPath(root, common::kGates), gatewayName);
}

std::string netdirPathOf(const std::string& root) {
    return joinPath(joinPath(root, common::kPublic), common::kNetdirFile);
}

std::string netmgrPathOf(const std::string& root) {
    return joinPath(joinPath(root, common::kPublic), common::kNetmgrFile);
}

bool initMailRoot(const std::string& root, char versionLetter, std::string* problem) {
    for (const char* sub : {common::kPublic, common::kGates, common::kLockDirectory}) {
        if (!makeDirectories(joinPath(root, sub))) {
            *problem = "cannot make the directory " + joinPath(root, sub);
            return false;
        }
    }
    std::string netdir = netdirPathOf(root);
    std::string netmgr = netmgrPathOf(root);
    // The work files of an init that was stopped.
    for (const std::string& path : {netdir, netmgr}) {
        // Made anew when needed.
        (void)platform::removeFile(path.substr(0, path.size() - 4) + ".$$$");
    }
    std::optional<std::string> table = common::readWholeFile(netdir);
    if (table && table->size() >= kNetdirRecordSize) {
        (*table)[kNetdirVersionOffset] = versionLetter;
        if (!rewriteTable(netdir, *table)) {
            *problem = "cannot write " + netdir;
            return false;
        }
    } else if (!replaceFileBytes(netdir, netdirHeaderRecord(versionLetter))) {
        *problem = "cannot write " + netdir;
        return false;
    }
    if (!platform::fileExists(netmgr) && !replaceFileBytes(netmgr, netmgrHeader(0))) {
        *problem = "cannot write " + netmgr;
        return false;
    }
    return true;
}

bool registerGatewayHost(const std::string& root, const std::string& hostName, std::string* report,
                         std::string* problem) {
    // The host registration the configuration program uses too, so both
    // tools write the tables alike; what was added is reported here instead of printed.
    for (const std::string& path : {netdirPathOf(root), netmgrPathOf(root)}) {
        if (!common::readWholeFile(path)) {
            *problem = "cannot read " + path + " (run mhsim init first)";
            return false;
        }
    }
    const std::string dosRoot = dosMailRoot(root);
    const std::string name = platform::upperAscii(hostName);
    if (!mhs::findNetdirEntry(dosRoot, mhs::kHostEntryType, name)) {
        if (!mhs::addNetdirEntry(dosRoot, mhs::netdirHostEntry(name, mhs::kHostDescription)) ||
            !mhs::findNetdirEntry(dosRoot, mhs::kHostEntryType, name)) {
            *problem = "cannot write " + netdirPathOf(root);
            return false;
        }
        *report += "Added host " + name + " to NETDIR.TAB.\n";
    }
    if (!mhs::findNetmgrSlot(dosRoot, name)) {
        if (!mhs::writeNetmgrSlot(dosRoot, mhs::netmgrGatewaySlot(name, 0)) ||
            !mhs::findNetmgrSlot(dosRoot, name)) {
            *problem = "cannot write " + netmgrPathOf(root);
            return false;
        }
        *report += "Added host " + name + " to NETMGR.QUE.\n";
    }
    return true;
}

}  // namespace zv::sim
