// Exit codes of ccpo, as itself and as IMPORT.EXE and EXPORT.EXE. 0, 3 and 4
// are the utilities' contract with their callers (3: account name or password
// rejected, 4: post office shut down); after a directory import 2 means done,
// with entries that could not be taken.
#pragma once

namespace zv::sim {

enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 1,         // bad command line: unknown keyword, missing argument
    kExitPartly = 2,        // directory import done, some entries refused
    kExitRejected = 3,      // account name or password rejected
    kExitDown = 4,          // post office shut down (CCPODOWN)
    kExitBadInput = 5,      // response file or file item missing, unreadable or malformed
    kExitNoPostOffice = 6,  // the database directory is not a post office
    kExitFailure = 7,       // the post office could not be read, locked or written
};

}  // namespace zv::sim
