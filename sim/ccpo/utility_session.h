// What IMPORT.EXE and EXPORT.EXE do before their function: find the post
// office named on the command line (exit 6 when it is none), refuse while it
// is shut down (4), take its lock, load it and check the account name and
// password (3; the post office's own account or a gateway account). Once
// it holds the lock it removes the work files a stopped run left in the
// working directory and beside the response file.
#pragma once

#include <optional>
#include <string>

#include "sim/ccpo/post_office.h"
#include "sim/ccpo/utility_command.h"

namespace zv::sim {

struct UtilitySession {
    std::string program;    // "IMPORT" or "EXPORT", for messages
    std::string directory;  // DOS form, one trailing backslash
    PostOfficeData data;
    // The gateway account logged in; empty for the post office's own account.
    std::string gateway;
    std::optional<PostOfficeLock> lock;
};

// 0 when the session is open; otherwise the exit code, the reason on stderr.
int openUtilitySession(const std::string& program, const UtilityCommand& command,
                       UtilitySession& session);

// "PROGRAM: text" on stderr.
void reportProblem(const std::string& program, const std::string& text);

}  // namespace zv::sim
