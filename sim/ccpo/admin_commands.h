// ccpo's administrator commands (DIR is the post office directory, a host
// path or a DOS path):
//   init DIR --name PO --password PW     gateway add DIR NAME --password PW
//   user add|remove DIR NAME             user list DIR
//   send DIR --from USER --to ADDR [--cc ADDR] [--bcc ADDR] --subject S
//        [--body-file F] [--attach FILE] [--receipt]   (address and file options repeat)
//   inbox DIR USER    directory DIR    down DIR    up DIR
#pragma once

#include <string>
#include <vector>

namespace zv::sim {

// The arguments after the program name; returns the exit code.
int runAdminCommand(const std::vector<std::string>& arguments);

}  // namespace zv::sim
