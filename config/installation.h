// Installing a gateway into the MHS host: its directory tree with the
// read-only MAIL.FLG files, the installed marker, the program files and the
// cc:Mail utilities in its PUBLIC directory.
#pragma once

#include <string>

#include "config/config_session.h"

namespace zv::config {

// Copies source to target when their last-write stamps differ (a missing
// target counts as stamp 0; a missing source as the target's own stamp, so
// nothing is copied), printing the message first. False when the copy failed.
bool updateProgramFile(const std::string& source, const std::string& target,
                       const std::string& message);

// Makes GATES\ and, unless under Global MHS, registers the host and makes the
// gateway directory, IN\, OUT\, OPARCEL\, IPARCEL\ and PUBLIC\, each with an
// empty read-only MAIL.FLG created only when missing. Errors are ignored.
void makeGatewayTree(ConfigSession& session);

// Creates PUBLIC\ZVCCMAIL.DAT when missing; false only when that failed under
// Global MHS (the gateway has not been defined there).
bool makeInstalledMarker(const ConfigSession& session);

// INPOST.EXE, GWCONFIG.EXE and GWCONFIG.HLP brought up to date; false when a
// copy failed.
bool updateProgramFiles(const ConfigSession& session);

// True when the gateway's PUBLIC directory holds IMPORT.EXE and EXPORT.EXE.
bool hasCcMailUtilities(const ConfigSession& session);

// Copies IMPORT.EXE and EXPORT.EXE (and IE.RI when there is one) from the
// directory into the gateway's PUBLIC directory. The name of the first
// utility missing there, or empty when both were found (copy failures are
// not reported).
std::string copyCcMailUtilities(const ConfigSession& session, const std::string& directory);

}  // namespace zv::config
