// Reading the directory-exchange host list.
#include "gateway/dirsync/partner_list.h"

#include "common/line_reader.h"
#include "gateway/addressing/mhs_address.h"

namespace zv::gateway::dirsync {

// Without a space, find gives npos and the whole line becomes the host. "ALPHA 2" gives host ALPHA
// and level '2', while "ALPHA  2" with two spaces gives a space as the level.
ExchangePartner parsePartnerLine(std::string_view line) {
    ExchangePartner partner;
    const std::size_t space = line.find(' ');
    partner.host = std::string(line.substr(0, space));
    if (space != std::string_view::npos && space + 1 < line.size()) {
        partner.level = line[space + 1];
    }
    return partner;
}

std::vector<ExchangePartner> readPartnerList(platform::DosFile& file) {
    std::vector<ExchangePartner> partners;
    common::LineReader reader(file);
    std::string line;
    // File order and duplicate hosts are kept, and kMaxPartners is not applied here.
    while (reader.readLine(line)) {
        if (!line.empty()) {
            partners.push_back(parsePartnerLine(line));
        }
    }
    return partners;
}

std::vector<ExchangePartner> loadPartnerList(const std::string& publicDirectory) {
    platform::DosFile file = platform::openFile(
        publicDirectory + kPartnerListFile, platform::Access::Read, platform::Sharing::DenyNone);
    // Callers get the same empty list for a file that cannot be opened and for one without
    // entries.
    if (!file.isOpen()) {
        return {};
    }
    return readPartnerList(file);
}

// The empty name is refused here, before the character test is asked.
bool isPlainHostName(std::string_view name) {
    return !name.empty() && addressing::isSmf70UserName(name);
}

}  // namespace zv::gateway::dirsync
