// A ready gateway under a mail root, for scripted set-ups that skip the
// configuration program: GATES\NAME\ with MAIL.FLG, the queues IN\, OUT\,
// OPARCEL\, IPARCEL\ and PUBLIC\ (each with its read-only MAIL.FLG), the
// installed marker PUBLIC\ZVCCMAIL.DAT, the settings file (mode 0600, it
// holds passwords), the programs, and the host registered in the tables.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv::sim {

struct GatewaySetup {
    std::string root;  // host path of the mail root
    std::string name;  // MHS host name, upper case
    // Settings to store, in order; on a new settings file the configuration
    // program's defaults of the gateway name and the SMF version come first
    // unless given.
    std::vector<std::pair<std::string, std::string>> settings;
    // Where the programs come from: ZVCCIN.EXE (or zvccin) becomes
    // PUBLIC\INPOST.EXE; IMPORT.EXE and EXPORT.EXE (or ccpo) keep their names.
    std::string kitDirectory;
};

// 1 to 8 characters of A-Z, 0-9, "-", "#", "$" (letters in either case).
bool isGatewayName(const std::string& name);

// Why a setting cannot be stored as one KEY=VALUE line, or none.
std::optional<std::string> settingProblem(const std::string& key, const std::string& value);

// Makes or updates the gateway. Every step is tried; *report tells what was
// done, *problem what failed (false then).
bool setUpGateway(const GatewaySetup& setup, std::string* report, std::string* problem);

}  // namespace zv::sim
