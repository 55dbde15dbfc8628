// MHS address syntax: "user @ workgroup" followed by optional bracketed
// groups, e.g. "JSMITH @ SALES (John Smith)" or "MAIL@GATE1 {Smith, John at
// ACCOUNTING}". Pure text functions: no state, no files. Text ends at the end
// of the view or at its first zero byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zv::gateway::addressing {

inline constexpr std::size_t kMhsNameWidth = 99;     // user, workgroup, comment
inline constexpr std::size_t kMhsBracedWidth = 249;  // braced group

struct MhsAddress {
    std::string user;       // before the "@"
    std::string workgroup;  // behind the "@"; empty without one
    std::string braced;     // content of a {...} group: a cc:Mail address carried through MHS
    std::string comment;    // content of a (...) group: the display name
};

struct UserWorkgroup {
    std::string user;
    std::string workgroup;
};

// Never fails; text that holds no user gives all fields empty. Groups nest
// ({...}, (...), <...>); a later group of a kind replaces an earlier one;
// [...] and <...> groups are consumed and dropped.
MhsAddress parseMhsAddress(std::string_view text);
// The user and workgroup of the same parse.
UserWorkgroup splitUserWorkgroup(std::string_view text);

// "user@workgroup", then " (comment)" and " {braced}" when present. An empty
// workgroup is replaced by `longName` (the gateway's SMF-71 long name); an
// empty user gives an empty result.
std::string formatMhsAddress(const MhsAddress& address, std::string_view longName);

// A-Z, a-z, 0-9, '-', '$', '#'.
bool isSmf70NameChar(char c);
// At most 8 characters, all SMF-70 name characters (an empty name passes).
bool isSmf70UserName(std::string_view name);

}  // namespace zv::gateway::addressing
