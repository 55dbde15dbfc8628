// Reading and writing the post office file's text, and its name rules.
#include "sim/ccpo/post_office_data.h"

#include "platform/ascii_case.h"
#include "sim/ccpo/text_rules.h"

namespace zv::sim {

namespace {

// Converts PostOfficeData to and from the text of CLANDATA, looks up its entries and checks names.
// serializePostOffice and parsePostOffice must agree on the first line, the keys and the
// separators, so a change to one needs its match in the other. The parser gives up the whole file
// at the first line it does not know. The name checks protect this format: a line break inside a
// name would split its line, and a space in a gateway's name would move the point where its line
// is divided.
constexpr std::string_view kMagic = "ccpo post office 1";

}  // namespace

std::string serializePostOffice(const PostOfficeData& data) {
    std::string out = std::string(kMagic) + "\n";
    out += "Post-office: " + data.name + "\n";
    out += "Password: " + data.passwordHash + "\n";
    for (const GatewayAccount& gateway : data.gateways) {
        out += "Gateway: " + gateway.name + " " + gateway.passwordHash + "\n";
    }
    for (const std::string& user : data.users) {
        out += "User: " + user + "\n";
    }
    for (const RemoteEntry& remote : data.remotes) {
        out += "Remote: " + remote.name + "\n";
        // The parser accepts "Via:" only directly after its "Remote:", so the two lines must stay
        // together. The gateway comes first because the split is at the first space; the address
        // may hold further spaces.
        out += "Via: " + remote.gateway + " " + remote.address + "\n";
    }
    out += "End\n";
    return out;
}

std::optional<PostOfficeData> parsePostOffice(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<PostOfficeData> {
        if (error != nullptr) {
            *error = what;
        }
        return std::nullopt;
    };
    const std::vector<TextLine> lines = splitLines(text);
    auto lineText = [&](std::size_t i) {
        return text.substr(lines[i].begin, lines[i].end - lines[i].begin);
    };
    if (lines.empty() || lineText(0) != kMagic) {
        return fail("CLANDATA is not a post office file of this program");
    }
    PostOfficeData data;
    bool ended = false;
    // Index 0 is the magic line. Lines after "End" are not looked at. A repeated "Post-office:" or
    // "Password:" line replaces the earlier value, while gateways, users and remotes add up.
    for (std::size_t i = 1; i < lines.size() && !ended; ++i) {
        const std::string_view line = lineText(i);
        auto valueOf = [&](std::string_view key) { return std::string(line.substr(key.size())); };
        if (line == "End") {
            ended = true;
        } else if (line.starts_with("Post-office: ")) {
            data.name = valueOf("Post-office: ");
        } else if (line.starts_with("Password: ")) {
            data.passwordHash = valueOf("Password: ");
        } else if (line.starts_with("Gateway: ")) {
            const std::string value = valueOf("Gateway: ");
            const std::size_t space = value.find(' ');
            if (space == std::string::npos) {
                return fail("CLANDATA line " + std::to_string(i + 1) + ": bad gateway line");
            }
            data.gateways.push_back({value.substr(0, space), value.substr(space + 1)});
        } else if (line.starts_with("User: ")) {
            data.users.push_back(valueOf("User: "));
        } else if (line.starts_with("Remote: ") && i + 1 < lines.size() &&
                   lineText(i + 1).starts_with("Via: ")) {
            const std::string via(lineText(i + 1).substr(5));
            const std::size_t space = via.find(' ');
            if (space == std::string::npos) {
                return fail("CLANDATA line " + std::to_string(i + 2) + ": bad Via: line");
            }
            data.remotes.push_back(
                {valueOf("Remote: "), via.substr(0, space), via.substr(space + 1)});
            // The "Via:" line was used up with its "Remote:"; without this step the loop would
            // meet it alone and reject the file.
            ++i;
        } else {
            return fail("CLANDATA line " + std::to_string(i + 1) + ": not understood");
        }
    }
    // A file cut between two lines still holds only known lines, so the loss shows only here.
    if (!ended) {
        return fail("CLANDATA is incomplete (no End line)");
    }
    if (data.name.empty() || data.passwordHash.empty()) {
        return fail("CLANDATA names no post office or password");
    }
    return data;
}

// The first match wins, and null means none. The pointer leads into data.users and is good only
// until that list changes; the two lookups below work the same way on their lists.
const std::string* findUser(const PostOfficeData& data, std::string_view name) {
    for (const std::string& user : data.users) {
        if (platform::equalsIgnoreCaseAscii(user, name)) {
            return &user;
        }
    }
    return nullptr;
}

const GatewayAccount* findGateway(const PostOfficeData& data, std::string_view name) {
    for (const GatewayAccount& gateway : data.gateways) {
        if (platform::equalsIgnoreCaseAscii(gateway.name, name)) {
            return &gateway;
        }
    }
    return nullptr;
}

const RemoteEntry* findRemote(const PostOfficeData& data, std::string_view name) {
    for (const RemoteEntry& remote : data.remotes) {
        if (platform::equalsIgnoreCaseAscii(remote.name, name)) {
            return &remote;
        }
    }
    return nullptr;
}

std::optional<std::string> userNameProblem(std::string_view name) {
    if (name.empty()) {
        return "the name is empty";
    }
    if (hasControlCharacter(name)) {
        return "the name holds a control character";
    }
    if (trimSpaces(name) != name) {
        return "the name begins or ends with a space";
    }
    // "Ann at SALES" is refused, while "Nat Atkins" passes, since the word needs a space on both
    // sides.
    if (findLastAt(name) != std::string_view::npos) {
        return "the name holds \" at \", which separates a name from its post office";
    }
    if (name.size() > 126) {
        return "the name is longer than 126 characters";
    }
    return std::nullopt;
}

std::optional<std::string> accountNameProblem(std::string_view name) {
    if (name.empty()) {
        return "the name is empty";
    }
    if (name.size() > 32) {
        return "the name is longer than 32 characters";
    }
    for (char c : name) {
        // Where char is signed, a byte above 0x7f would be negative and fail the test below; the
        // cast lets such bytes pass.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return "the name holds a space or a control character";
        }
    }
    return std::nullopt;
}

}  // namespace zv::sim
