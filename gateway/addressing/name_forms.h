// The three personal-name forms: last-name-first compact ("Smith,John Paul
// Jr."), last-name-first ("Smith, John Paul Jr.") and first-name-first ("John
// Paul Smith Jr"). Each starts with the same preparation (spacing, ASCII
// upper-casing after a space, apostrophe or hyphen, "Mc"); nothing is ever
// lower-cased. Pure text functions; text ends at its first zero byte.
#pragma once

#include <string>
#include <string_view>

namespace zv::gateway::addressing {

// Byte that binds a surname particle to the word behind it while a name is
// reordered; it never remains in a result of the reordering.
inline constexpr char kGlueByte = '\xFF';

// A name that already holds a comma only gets the preparation.
std::string toLastNameFirstCompact(std::string_view name);
// The compact form with one space after its first comma.
std::string toLastNameFirst(std::string_view name);
// A name without a comma only gets the preparation.
std::string toFirstNameFirst(std::string_view name);

// The common preparation alone.
std::string prepareName(std::string_view name);

}  // namespace zv::gateway::addressing
