// Setting values shown in messages. In a settings file without line ends one
// value takes in the keys that follow it, passwords included, so what is
// shown of a value stops before the first word that names a password.
#pragma once

#include <string>

namespace zv::common {

// The text cut before the first password key it holds ("...-Password", case
// ignored, wherever it stands); the whole text when it holds none.
std::string shownValue(const std::string& text);

}  // namespace zv::common
