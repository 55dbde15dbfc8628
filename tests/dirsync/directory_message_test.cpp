// A directory message and its parcel: the names told before they are in
// place are the names they get; a refusal leaves neither; a queue that
// cannot be written leaves nothing of the message.
#include "gateway/dirsync/directory_message.h"

#include "tests/dirsync/host_exchange_site.h"

namespace zv::gateway::dirsync {
namespace {

using testing::ExchangeSite;
namespace fs = std::filesystem;

class DirectoryMessage : public ExchangeSite {
  protected:
    bool send(WithoutParcel withoutParcel, const BeforeQueued& beforeQueued) {
        return queueDirectoryMessage(
            context_, "PARCEL BYTES",
            [](const std::string& parcel) { return "Attachment: " + parcel + "\n"; }, withoutParcel,
            beforeQueued);
    }
};

TEST_F(DirectoryMessage, TheNamesToldAreTheNamesInPlace) {
    std::string toldParcel;
    std::string toldMessage;
    ASSERT_TRUE(
        send(WithoutParcel::Stop, [&](const std::string& parcel, const std::string& message) {
            toldParcel = parcel;
            toldMessage = message;
            // Neither is in place yet.
            EXPECT_FALSE(fs::exists(site_ / "IN" / message));
            EXPECT_FALSE(fs::exists(site_ / "IPARCEL" / parcel));
            return true;
        }));
    const auto messages = queued("IN");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].name, toldMessage);
    EXPECT_EQ(messages[0].text, "Attachment: " + toldParcel + "\n");
    EXPECT_EQ(parcel(toldParcel), "PARCEL BYTES");
}

TEST_F(DirectoryMessage, NothingIsLeftWhenTheSendStops) {
    // Every file of a queue directory, work files too; -1 when it is not there.
    auto files = [this](const char* dir) {
        if (!fs::exists(site_ / dir)) {
            return -1;
        }
        int n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(site_ / dir)) {
            ++n;
        }
        return n;
    };
    struct Case {
        const char* missing;  // a queue directory that is not there
        WithoutParcel withoutParcel;
        bool refused;  // beforeQueued says no
        bool sent;
        int inFiles;
        int parcelFiles;
    };
    for (const Case& c : {Case{"", WithoutParcel::Stop, true, false, 0, 0},
                          Case{"IPARCEL", WithoutParcel::Stop, false, false, 0, -1},
                          Case{"IPARCEL", WithoutParcel::SendAnyway, false, true, 1, -1},
                          Case{"IN", WithoutParcel::Stop, false, false, -1, 0}}) {
        for (const char* dir : {"IN", "IPARCEL"}) {
            fs::remove_all(site_ / dir);
            if (std::string(dir) != c.missing) {
                fs::create_directories(site_ / dir);
            }
        }
        EXPECT_EQ(send(c.withoutParcel,
                       [&](const std::string&, const std::string&) { return !c.refused; }),
                  c.sent)
            << c.missing;
        EXPECT_EQ(files("IN"), c.inFiles) << c.missing;
        EXPECT_EQ(files("IPARCEL"), c.parcelFiles) << c.missing;
        if (c.inFiles == 1) {
            EXPECT_EQ(queued("IN").at(0).text, "Attachment: \n");  // names no file
        }
    }
}

}  // namespace
}  // namespace zv::gateway::dirsync
