// The state of one gateway run: filled during start-up, read by every phase.
#pragma once

#include <string>

#include "common/site_names.h"

namespace zv::gateway::control {

struct GatewaySettings {
    std::string ccMailPath;  // normalised, rewritten to the mapped drive
    std::string postOfficeName;
    std::string postOfficePassword;
    std::string gatewayName;  // cc:Mail-Gateway-Name
    std::string gatewayPassword;
    std::string netWareUser;
    std::string netWarePassword;
    std::string smf71LongName;  // SMF71-Gateway-long-name, else the gateway name
    std::string smf71DirSyncWith;
    bool sortByLastName = false;
    int smfVersion = 70;  // 70 or 71
};

struct RunContext {
    std::string gatewayDirectory;  // drive form, one trailing backslash
    std::string gatewayName;       // last component, upper case (MHS host name)
    std::string tempDirectory;
    std::string mailRoot;  // trailing backslash
    bool swapEnabled = true;
    bool swapToEms = true;
    bool swapToXms = true;
    bool netWarePresent = false;
    bool inWindow = false;
    GatewaySettings settings;
    std::string smfVersionLine;  // "\x03\n" for 70, "SMF-71\n" for 71
    int startDrive = 0;
    std::string startDirectory;

    // The gateway's directories, each with its trailing backslash: PUBLIC
    // (settings, log, work files), OUT and OPARCEL (what MHS queued for the
    // post office), IN and IPARCEL (what the gateway queues for MHS).
    std::string publicDirectory() const { return common::publicOf(gatewayDirectory); }
    std::string outDirectory() const { return common::outQueueOf(gatewayDirectory); }
    std::string outParcelDirectory() const { return common::outParcelsOf(gatewayDirectory); }
    std::string inDirectory() const { return common::inQueueOf(gatewayDirectory); }
    std::string inParcelDirectory() const { return common::inParcelsOf(gatewayDirectory); }
};

}  // namespace zv::gateway::control
