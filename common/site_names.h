// The names of the directories and files that every program finds in an MHS
// mail root and in a gateway's directory below it, each written here once:
// the gateway, the configuration program, the stand-ins and zvtool use them.
#pragma once

#include <string>

namespace zv::common {

// Below a gateway's directory (PUBLIC also below the mail root).
inline constexpr char kOutQueue[] = "OUT";        // SMF messages from MHS for the post office
inline constexpr char kOutParcels[] = "OPARCEL";  // the parcels of those messages
inline constexpr char kInQueue[] = "IN";          // SMF messages for MHS
inline constexpr char kInParcels[] = "IPARCEL";   // the parcels of those messages
inline constexpr char kPublic[] = "PUBLIC";       // settings, tables, stores, log, utilities
// The five, in the order an installation makes them.
inline constexpr const char* kGatewayDirectories[] = {kInQueue, kOutQueue, kOutParcels, kInParcels,
                                                      kPublic};

// The DOS path of a directory below a directory given with its trailing
// backslash, with one trailing backslash.
inline std::string subdirectoryOf(const std::string& directory, const char* name) {
    return directory + name + "\\";
}
inline std::string outQueueOf(const std::string& gateway) {
    return subdirectoryOf(gateway, kOutQueue);
}
inline std::string outParcelsOf(const std::string& gateway) {
    return subdirectoryOf(gateway, kOutParcels);
}
inline std::string inQueueOf(const std::string& gateway) {
    return subdirectoryOf(gateway, kInQueue);
}
inline std::string inParcelsOf(const std::string& gateway) {
    return subdirectoryOf(gateway, kInParcels);
}
inline std::string publicOf(const std::string& directory) {
    return subdirectoryOf(directory, kPublic);
}

// Below the mail root (with PUBLIC): the gateways' directories, and the
// directory of the lock files the MHS host's tables are changed under.
inline constexpr char kGates[] = "GATES";
inline constexpr char kLockDirectory[] = "ZVCFG";
inline std::string gatesOf(const std::string& mailRoot) {
    return subdirectoryOf(mailRoot, kGates);
}
inline std::string lockDirectoryOf(const std::string& mailRoot) {
    return subdirectoryOf(mailRoot, kLockDirectory);
}

// The MHS host's tables in the mail root's PUBLIC directory.
inline constexpr char kNetdirFile[] = "NETDIR.TAB";
inline constexpr char kNetmgrFile[] = "NETMGR.QUE";

// The gateway's tables in its PUBLIC directory: per MHS host a user table
// (HOST.TAB) and a keyed store (HOST.ZVI, its index, and HOST.ZVD, its
// records); the mapping of post offices to hosts, the exchange partners and
// the subscribed workgroups.
inline constexpr char kTableExtension[] = ".TAB";
inline constexpr char kIndexExtension[] = ".ZVI";
inline constexpr char kDataExtension[] = ".ZVD";
// An exchange partner's user table as last received (HOST.TA2).
inline constexpr char kReceivedTableExtension[] = ".TA2";
inline constexpr char kMappingFile[] = "ZVCCMAIL.MAP";
inline constexpr char kPartnerFile[] = "ZVCCMAIL.DA";  // the directory-exchange partners
inline constexpr char kWorkgroupFile[] = "ZVCCMAIL.WG";
// The configuration program's mark, in PUBLIC, of an installed gateway.
inline constexpr char kInstalledMarkFile[] = "ZVCCMAIL.DAT";

}  // namespace zv::common
