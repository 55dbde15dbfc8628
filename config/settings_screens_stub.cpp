// Placeholder bodies of the settings screens until the screens are built:
// each returns at once, as if closed with Esc.
#include "config/settings_screens.h"

namespace zv::config {

void runGeneralConfiguration(ConfigSession& /*session*/) {}

void runDirectorySyncMenu(ConfigSession& /*session*/) {}

}  // namespace zv::config
