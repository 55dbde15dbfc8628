// EXPORT.EXE's listings: DIRECTORY/PROP (every directory entry as Name:,
// Locn:, Addr:, Cmts: lines; L and the post office's name for its users, R
// and "GATEWAY ADDRESS" for remote entries), DIRECTORY/LL (one line per
// entry) and HEADINGS (sender, date and subject of every message waiting in
// the account's queue). With the response file NUL nothing is written.
#pragma once

#include <string>
#include <vector>

#include "sim/ccpo/directory_file.h"
#include "sim/ccpo/utility_session.h"

namespace zv::sim {

std::vector<DirectoryListing> directoryListing(const PostOfficeData& data);

enum class Listing { Properties, LongList, Headings };
int exportListing(UtilitySession& session, const std::string& responseFile, Listing listing);

}  // namespace zv::sim
