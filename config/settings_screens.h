// The settings screens reached from the main menu. They work on the session's
// gateway (its settings file is the current one) and return when closed.
#pragma once

#include "config/config_session.h"

namespace zv::config {

// General Gateway Configuration form: main menu item 1, and before the first
// main menu when cc:Mail-Gateway-Name is empty. Saving proves the accounts
// and may re-map session.databasePath.
void runGeneralConfiguration(ConfigSession& session);

// Directory Synchronization menu: main menu item 3.
void runDirectorySyncMenu(ConfigSession& session);

}  // namespace zv::config
