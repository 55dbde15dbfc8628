// An MHS mail root on the host: PUBLIC\ with NETDIR.TAB and NETMGR.QUE,
// GATES\ with one directory per gateway, ZVCFG\ for the lock files that the
// tools take around the shared tables. All paths here are host paths.
#pragma once

#include <string>

namespace zv::sim {

std::string gatewayDirectoryOf(const std::string& root, const std::string& gatewayName);
std::string netdirPathOf(const std::string& root);
std::string netmgrPathOf(const std::string& root);

// Makes the mail root (or brings an existing one up to date: the version
// letter is rewritten, entries are kept). False with *problem on failure.
bool initMailRoot(const std::string& root, char versionLetter, std::string* problem);

// Adds the gateway's host to NETDIR.TAB and NETMGR.QUE where missing, under
// the lock files ZVCFG\$NETDIR$.LCK and ZVCFG\$NETMGR$.LCK. *report lists
// what was added, one line each.
bool registerGatewayHost(const std::string& root, const std::string& hostName, std::string* report,
                         std::string* problem);

}  // namespace zv::sim
