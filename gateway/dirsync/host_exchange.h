// The exchange of host user tables with the partner hosts listed in
// ZVCCMAIL.DA: tables sent as "Directory for Host" messages (IN\, parcel in
// IPARCEL\), received tables applied as differences from their .TA2 copies,
// answered "Send Directory for Host" requests, level-2 propagation of the
// hosts a partner's table names, and the level-0 partners' tables read
// straight from the MHS PUBLIC directory.
#pragma once

#include <string>

#include "gateway/control/run_context.h"
#include "gateway/dirsync/directory_message.h"
#include "gateway/dirsync/directory_result.h"

namespace zv::gateway::dirsync {

// Sends the user table `table` (PUBLIC\table.TAB) to the partner host `host`
// in one message. The gateway's own table carries one host entry per other
// mapped host. A table name that is not a plain host name (1 to 8 SMF-70
// name characters) is refused with a log line. NotHandled only when the
// message could not be created in IN\ (a request then stays queued).
DirectoryResult sendTableToHost(const control::RunContext& context, const std::string& table,
                                const std::string& host);

// sendTableToHost for every row of ZVCCMAIL.MAP, in file order.
void sendAllTablesToHost(const control::RunContext& context, const std::string& host);

// sendAllTablesToHost for every host-list line whose level is not 0.
void sendAllTablesToAllHosts(const control::RunContext& context);

// One message with the table to every level 1 and level 2 partner; nothing
// when the host list names none. `beforeQueued` is told the names of the
// message and its parcel before either is in place.
void broadcastChangedTable(const control::RunContext& context, const std::string& table,
                           const BeforeQueued& beforeQueued = {});

// Applies a received table (the parcel in OPARCEL\) from host `host` (or,
// when the host list does not name it, from the host its header names):
// differences from HOST.TA2 go to the directory import file, then the parcel
// becomes the new HOST.TA2. For a level 2 partner, unknown hosts named in its
// host entries join the host list at level 2 and are sent all tables.
DirectoryResult receiveHostDirectory(const control::RunContext& context,
                                     const std::string& parcelName, const std::string& host);

// Compares the level-0 partners' tables with their copies.
void checkLocalHostTables(const control::RunContext& context);

}  // namespace zv::gateway::dirsync
