// IMPORT.EXE DIRECTORY/PROP: applies the entries of a directory import file
// (ZVCCMAIL.IMP) to the post office's remote directory in one change. An
// addition names a gateway account of this post office as the first word of
// its address and the user's address on that gateway's side after it; it
// adds the entry or replaces the one of that name. A removal takes the entry
// away. Entries that cannot be taken (bad lines, unknown gateway, the name of
// a user of this post office) are named on stderr and give exit code 2; the
// others are applied all the same. A removal that names a gateway removes
// only an entry reached through that gateway.
#pragma once

#include <string>

#include "sim/ccpo/utility_session.h"

namespace zv::sim {

int importDirectory(UtilitySession& session, const std::string& responseFile);

}  // namespace zv::sim
