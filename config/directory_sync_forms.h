// The two forms of the Directory Synchronization menu: SMF-71 directory
// synchronization (with F2 to the workgroup list) and cc:Mail directory
// synchronization. Each has its own status line and writes its keys only
// when accepted.
#pragma once

#include "config/config_session.h"

namespace zv::config {

void runSmf71Form(ConfigSession& session);
void runCcMailDirSyncForm(ConfigSession& session);

}  // namespace zv::config
