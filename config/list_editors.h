// The list editors and the gateway selection list, reached from the main
// menu and the directory synchronization menu. They work on the session's
// gateway directory and return when left with Esc.
#pragma once

#include <string>

#include "config/config_session.h"

namespace zv::config {

// Post office mapping list (ZVCCMAIL.MAP): main menu item 2.
void runMappingList(ConfigSession& session);

// Host-to-host directory partner list (ZVCCMAIL.DA).
void runHostPartnerList(ConfigSession& session);

// Subscribed workgroup list (ZVCCMAIL.WG).
void runWorkgroupList(ConfigSession& session);

// Gateway selection list over the installed gateways of the mail root: the
// chosen gateway name, or empty after Esc. At the first start with exactly
// one gateway installed, that gateway is the answer without a list.
std::string runGatewaySelection(ConfigSession& session);

}  // namespace zv::config
