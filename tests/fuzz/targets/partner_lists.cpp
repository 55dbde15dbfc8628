// The gateway's list files in PUBLIC\: the table-exchange partners
// (ZVCCMAIL.DA) and the subscribed SMF-71 workgroups (ZVCCMAIL.WG), both
// given the input.
#include "gateway/dirsync/partner_list.h"
#include "gateway/dirsync/subscribed_workgroups.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;
using namespace zv::gateway::dirsync;

ZV_FUZZ_TARGET(partner_lists) {
    const fuzz::Site& site = fuzz::Site::get();
    site.write(site.gatewayPublic() + kPartnerListFile, bytes);
    site.write(site.gatewayPublic() + kSubscribedWorkgroupsFile, bytes);
    for (const ExchangePartner& partner : loadPartnerList(site.context().publicDirectory())) {
        isPlainHostName(partner.host);
    }
    const auto workgroups = readSubscribedWorkgroups(site.context());
    isSubscribedWorkgroup(workgroups, "SALES");
}
