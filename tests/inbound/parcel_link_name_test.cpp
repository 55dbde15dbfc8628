// The display-name link a parcel gets for the import: a plain file name, and
// none where the display name would name a device or the parcel itself.
#include <gtest/gtest.h>

#include "gateway/inbound/parcel_links.h"

namespace zv::gateway::inbound {
namespace {

TEST(ParcelLinkName, PlainNamesOnly) {
    struct Case {
        const char* display;
        const char* link;
    } cases[] = {
        {"REPORT.DOC", "REPORT.DOC"},
        {"Con", ""},      // the console device
        {"nul.txt", ""},  // the NUL device, with an extension
        {"COM1", ""},
        {"0000P001", ""},  // the parcel's own name
        {"", ""},
    };
    for (const Case& c : cases) {
        Attachment attachment;
        attachment.parcelName = "0000P001";
        attachment.displayName = c.display;
        EXPECT_EQ(parcelLinkName(attachment), c.link) << c.display;
    }
}

}  // namespace
}  // namespace zv::gateway::inbound
