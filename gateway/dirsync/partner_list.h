// The directory-exchange host list ZVCCMAIL.DA in the gateway's PUBLIC
// directory: one partner a line, the host name, one space and the level
// digit, CR LF ends. Only the first character of the level counts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"

#include "common/site_names.h"

namespace zv::gateway::dirsync {

inline constexpr const char* kPartnerListFile = common::kPartnerFile;
// The configuration program keeps no more lines; propagation adds no more.
inline constexpr std::size_t kMaxPartners = 1000;

struct ExchangePartner {
    std::string host;
    char level = '\0';  // the character right after the space; '\0' without one
};

// Splits one host-list line at its first space.
ExchangePartner parsePartnerLine(std::string_view line);
// Every non-empty line of the open file from its current position.
std::vector<ExchangePartner> readPartnerList(platform::DosFile& file);
// The list of PUBLIC\ZVCCMAIL.DA; empty when the file cannot be opened.
std::vector<ExchangePartner> loadPartnerList(const std::string& publicDirectory);

// A host name that may be addressed and used as a file name: 1 to 8 SMF-70
// name characters.
bool isPlainHostName(std::string_view name);

}  // namespace zv::gateway::dirsync
