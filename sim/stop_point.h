// Stop points of the stand-ins and of the gateway, for their tests: when
// ZV_STOP_AT names the point a program has reached, it ends there with code
// 137, running no destructor and no clean-up, as if it had been killed with
// SIGKILL, so a test can see what such a stop leaves on disk and that the
// next run copes with it. Without ZV_STOP_AT nothing happens. The points:
//
//   ccpo-message-aside     a new message file written aside, not in place
//   ccpo-import-delivered  an import's messages stored, CCMAIL.UND not in place
//   ccpo-export-aside      detached files, EXPORT.DAT and the message written aside
//   ccpo-export-detached   detached files in place, EXPORT.DAT not yet
//   ccpo-export-handed     detached files and EXPORT.DAT in place, message still queued
//   ccpo-office-aside      CLANDATA written aside, not in place
//   mhsim-send-aside       parcels and message written as work files
//   mhsim-send-parcels     parcels in place, the message still a work file
//   mhsim-pickup-printed   a message printed, not yet taken
//   mhsim-pickup-taken     a message taken (IN\NAME.PCK), its parcels not yet removed
//   mhsim-gateway-copied   a program copied aside, not in place
//   mhsim-run-ready        the scratch directory made, the gateway not yet started
//   zvccin-journal-spare   a record kept aside by a dropped entry rewritten, not yet renamed
//   zvccin-journal-making  record and detached files in the journal entry, EXPORT.DAT not
//   zvccin-journal-entry   an export wholly in its journal entry
//   zvccin-group-flushed   a group's work files flushed, none renamed yet
//   zvccin-group-parcels   a message's parcels renamed into place, the message not yet
//   zvccin-group-handed    a group in place, the directories not yet flushed
//   zvccin-journal-dropping  a journal entry's detached files removed, its export and record not
//   zvccin-report-moved    a waiting report moved into IN\, the writer's work file not yet removed
#pragma once

#include <cstdlib>
#include <string_view>

#include "platform/environment.h"

namespace zv::sim {

inline void stopPoint(std::string_view name) {
    const auto wanted = platform::environmentValue("ZV_STOP_AT");
    if (wanted && *wanted == name) {
        std::_Exit(137);
    }
}

}  // namespace zv::sim
