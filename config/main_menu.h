// The full-screen part of a run: the screen, the gateway selection at start,
// the post office account (asked at the console when missing) and its proof,
// and the main menu.
#pragma once

#include "config/config_session.h"

namespace zv::config {

// Runs the screens for the session's gateway. Returns only when another
// gateway was chosen (session.gatewayName names it, the screen is closed);
// every other end goes through endProgram.
void runScreens(ConfigSession& session);

// The main menu's items.
constexpr int kMenuGeneral = 0;
constexpr int kMenuMappings = 1;
constexpr int kMenuDirSync = 2;
constexpr int kMenuOtherGateway = 3;

}  // namespace zv::config
