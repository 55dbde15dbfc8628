// The command tail of IMPORT.EXE and EXPORT.EXE: "NAME/1", the account name,
// its password, the database path, "@" and the response file, then the
// function keywords. Fields are separated by single spaces as the callers
// write them, so an empty password is an empty field; an account name may
// hold spaces (it is everything between "NAME/1" and the password).
#pragma once

#include <string>
#include <vector>

namespace zv::sim {

struct UtilityCommand {
    std::string account;
    std::string password;
    std::string databasePath;  // DOS path as given
    std::string responseFile;  // without the "@"
    std::vector<std::string> keywords;
};

struct UtilityCommandParse {
    bool ok = false;
    UtilityCommand command;
    std::string error;  // never quotes the password
};

UtilityCommandParse parseUtilityTail(const std::string& tail);

// True for the response file name "NUL" (the DOS null device), case ignored.
bool isNullDevice(const std::string& responseFile);

}  // namespace zv::sim
