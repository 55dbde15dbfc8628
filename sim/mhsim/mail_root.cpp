// Making a mail root and registering gateway hosts in its tables.
#include "sim/mhsim/mail_root.h"

#include <chrono>
#include <thread>

#include "platform/dos_file.h"
#include "sim/mhsim/file_bytes.h"
#include "sim/mhsim/host_tables.h"

namespace zv::sim {

namespace {

// A lock file of the shared-table convention, held while the object lives.
// When it cannot be had within a few seconds the update goes on without it.
class TableLock {
  public:
    TableLock(const std::string& root, const std::string& resource)
        : path_(joinPath(joinPath(root, "ZVCFG"), resource + ".LCK")) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            file_ = platform::createFile(path_, platform::Sharing::Exclusive);
            if (file_.isOpen()) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~TableLock() {
        if (file_.isOpen()) {
            file_.close();
            platform::removeFile(path_);
        }
    }

  private:
    std::string path_;
    platform::DosFile file_;
};

// Writes a table that only grows (records are inserted or appended), in
// place, so other readers never see it missing.
bool rewriteTable(const std::string& path, const std::string& bytes) {
    platform::DosFile file = platform::openFile(path, platform::Access::ReadWrite);
    if (!file.isOpen()) {
        return false;
    }
    return file.seek(0) && writeAndFlush(file, bytes) && file.close();
}

bool addHost(const std::string& root, const std::string& path, const std::string& resource,
             const std::string& hostName, bool netdir, std::string* report, std::string* problem) {
    TableLock lock(root, resource);
    std::optional<std::string> table = readFileBytes(path);
    if (!table) {
        *problem = "cannot read " + path + " (run mhsim init first)";
        return false;
    }
    bool added = false;
    std::string updated = netdir ? withNetdirHost(*table, hostName, &added)
                                 : withNetmgrHost(*table, hostName, &added);
    if (!added) {
        return true;
    }
    if (!rewriteTable(path, updated)) {
        *problem = "cannot write " + path;
        return false;
    }
    *report += "Added host " + hostName + " to " + (netdir ? "NETDIR.TAB" : "NETMGR.QUE") + ".\n";
    return true;
}

}  // namespace

std::string gatewayDirectoryOf(const std::string& root, const std::string& gatewayName) {
    return joinPath(joinPath(root, "GATES"), gatewayName);
}

std::string netdirPathOf(const std::string& root) {
    return joinPath(joinPath(root, "PUBLIC"), "NETDIR.TAB");
}

std::string netmgrPathOf(const std::string& root) {
    return joinPath(joinPath(root, "PUBLIC"), "NETMGR.QUE");
}

bool initMailRoot(const std::string& root, char versionLetter, std::string* problem) {
    for (const char* sub : {"PUBLIC", "GATES", "ZVCFG"}) {
        if (!makeDirectories(joinPath(root, sub))) {
            *problem = "cannot make the directory " + joinPath(root, sub);
            return false;
        }
    }
    std::string netdir = netdirPathOf(root);
    std::optional<std::string> table = readFileBytes(netdir);
    if (table && table->size() >= kNetdirRecordSize) {
        (*table)[kNetdirVersionOffset] = versionLetter;
        if (!rewriteTable(netdir, *table)) {
            *problem = "cannot write " + netdir;
            return false;
        }
    } else if (!writeFileBytes(netdir, netdirHeaderRecord(versionLetter))) {
        *problem = "cannot write " + netdir;
        return false;
    }
    std::string netmgr = netmgrPathOf(root);
    if (!platform::fileExists(netmgr) && !writeFileBytes(netmgr, netmgrHeader(0))) {
        *problem = "cannot write " + netmgr;
        return false;
    }
    return true;
}

bool registerGatewayHost(const std::string& root, const std::string& hostName, std::string* report,
                         std::string* problem) {
    return addHost(root, netdirPathOf(root), "$NETDIR$", hostName, true, report, problem) &&
           addHost(root, netmgrPathOf(root), "$NETMGR$", hostName, false, report, problem);
}

char mailRootVersion(const std::string& root) {
    std::optional<std::string> table = readFileBytes(netdirPathOf(root));
    if (!table || table->size() < kNetdirRecordSize) {
        return 0;
    }
    return (*table)[kNetdirVersionOffset];
}

}  // namespace zv::sim
