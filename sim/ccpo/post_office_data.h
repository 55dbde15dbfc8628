// What the post office file CLANDATA holds: the post office's name and
// password hash, its gateway accounts, its users and the remote directory
// entries that directory import added. Text, one "Key: value" line each:
//
//   ccpo post office 1
//   Post-office: ACCOUNTING
//   Password: sha256$...
//   Gateway: MHSGATE sha256$...
//   User: Jones, Ann
//   Remote: John Smith
//   Via: MHSGATE JSMITH@SALES
//   End
//
// The closing "End" line tells a whole file from a cut one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::sim {

struct GatewayAccount {
    std::string name;
    std::string passwordHash;
};

// A user of another system, reached through a gateway account.
struct RemoteEntry {
    std::string name;
    std::string gateway;
    std::string address;  // the address on the gateway's side
};

struct PostOfficeData {
    std::string name;
    std::string passwordHash;
    std::vector<GatewayAccount> gateways;
    std::vector<std::string> users;
    std::vector<RemoteEntry> remotes;
};

std::string serializePostOffice(const PostOfficeData& data);
std::optional<PostOfficeData> parsePostOffice(std::string_view text, std::string* error);

// Lookups without regard to ASCII letter case.
const std::string* findUser(const PostOfficeData& data, std::string_view name);
const GatewayAccount* findGateway(const PostOfficeData& data, std::string_view name);
const RemoteEntry* findRemote(const PostOfficeData& data, std::string_view name);

// A name fit for a user or a directory entry: not empty, no control
// characters, no leading or trailing space, no " at ", at most 126 bytes.
// Returns the reason when it is not.
std::optional<std::string> userNameProblem(std::string_view name);
// A post office or gateway name: 1 to 32 printable bytes without spaces.
std::optional<std::string> accountNameProblem(std::string_view name);

}  // namespace zv::sim
