// Parsing of the utilities' command tail.
#include "sim/ccpo/utility_command.h"

#include "platform/ascii_case.h"
#include "sim/ccpo/text_rules.h"

namespace zv::sim {

namespace {

// Turns a raw command tail into a UtilityCommand or an error text. The tail is cut at every single
// space, so two spaces in a row give an empty field, which is how an empty password survives.
// parseUtilityTail then finds the "@" field and reads backwards from it, since the account name in
// front may span several fields.
std::vector<std::string> splitOnSpaces(const std::string& text) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : text) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

}  // namespace

UtilityCommandParse parseUtilityTail(const std::string& rawTail) {
    UtilityCommandParse result;
    std::string tail(trimSpaces(rawTail));
    for (char& c : tail) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    std::vector<std::string> fields = splitOnSpaces(tail);
    // An empty tail still splits into one empty field, so it fails here on the comparison with
    // NAME/1.
    if (fields.empty() || !platform::equalsIgnoreCaseAscii(fields[0], "NAME/1")) {
        result.error = "the command line must begin with NAME/1";
        return result;
    }
    // 0 can mean "not found" because field 0 is NAME/1 and the search starts behind it.
    std::size_t at = 0;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (!fields[i].empty() && fields[i][0] == '@') {
            at = i;
            break;
        }
    }
    if (at == 0) {
        result.error = "no response file (@FILE) on the command line";
        return result;
    }
    // The shortest valid line is NAME/1, account, password, path, @file, which puts the "@" field
    // at index 4.
    if (at < 4) {
        result.error = "NAME/1 needs an account name, a password and the database path";
        return result;
    }
    UtilityCommand& command = result.command;
    command.databasePath = fields[at - 1];
    command.password = fields[at - 2];
    std::string account;
    // Stops before the password at at - 2. With NAME/1 JOHN SMITH PW PATH @F, at is 5, so fields 1
    // and 2 are joined to "JOHN SMITH". Empty fields add nothing, so a run of spaces inside the
    // name shrinks to one.
    for (std::size_t i = 1; i + 2 < at; ++i) {
        if (!account.empty() && !fields[i].empty()) {
            account += ' ';
        }
        account += fields[i];
    }
    command.account = std::string(trimSpaces(account));
    command.responseFile = fields[at].substr(1);
    for (std::size_t i = at + 1; i < fields.size(); ++i) {
        if (!fields[i].empty()) {
            command.keywords.push_back(fields[i]);
        }
    }
    if (command.account.empty()) {
        result.error = "NAME/1 needs an account name";
        return result;
    }
    if (command.databasePath.empty()) {
        result.error = "NAME/1 needs the database path";
        return result;
    }
    if (command.responseFile.empty()) {
        result.error = "the response file name after @ is empty";
        return result;
    }
    result.ok = true;
    return result;
}

bool isNullDevice(const std::string& responseFile) {
    return platform::equalsIgnoreCaseAscii(responseFile, "NUL");
}

}  // namespace zv::sim
