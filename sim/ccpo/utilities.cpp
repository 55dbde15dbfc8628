// The keywords of IMPORT.EXE and EXPORT.EXE and the choice of function. The
// command line is checked whole before the post office is touched.
#include "sim/ccpo/utilities.h"

#include "platform/ascii_case.h"
#include "sim/ccpo/directory_export.h"
#include "sim/ccpo/directory_import.h"
#include "sim/ccpo/exit_codes.h"
#include "sim/ccpo/message_export.h"
#include "sim/ccpo/message_import.h"
#include "sim/ccpo/text_rules.h"
#include "sim/ccpo/utility_command.h"
#include "sim/ccpo/utility_session.h"

namespace zv::sim {

namespace {

// Runs one import or export for a command tail and turns the outcome into an exit code. parseTail
// fills the UtilityCommand, the keywords settle which function is wanted, and openUtilitySession
// then locks and loads the post office and checks the account. The open session and the response
// file name go on to the import or export function, whose result becomes the exit code. Keyword
// errors return before the session is opened, so they need neither the lock nor a valid password.
// The caller's command is written only after a successful parse.
bool parseTail(const std::string& program, const std::string& tail, UtilityCommand& command) {
    const UtilityCommandParse parse = parseUtilityTail(tail);
    if (!parse.ok) {
        reportProblem(program, parse.error);
        reportProblem(program,
                      "usage: " + program +
                          " NAME/1 ACCOUNT PASSWORD DATABASE-PATH @RESPONSE-FILE [KEYWORDS]");
        return false;
    }
    command = parse.command;
    return true;
}

}  // namespace

int runImportUtility(const std::string& tail) {
    const std::string program = "IMPORT";
    UtilityCommand command;
    if (!parseTail(program, tail, command)) {
        return kExitUsage;
    }
    bool directory = false;
    // Finds out first whether this is a directory import, because the next step depends on it.
    // Unknown words are passed over here and rejected by the second loop.
    for (const std::string& keyword : command.keywords) {
        directory = directory || platform::equalsIgnoreCaseAscii(keyword, "DIRECTORY/PROP");
    }
    // This comes before the keyword check and the login, so the earlier list is already gone when
    // the run then ends with a usage error or a rejected password. A directory import does not
    // touch it.
    if (!directory && !clearUndeliverableList()) {
        reportProblem(program, "cannot remove the CCMAIL.UND of an earlier run");
        return kExitFailure;
    }
    for (const std::string& keyword : command.keywords) {
        if (!platform::equalsIgnoreCaseAscii(keyword, "DIRECTORY/PROP")) {
            reportProblem(program, "unknown keyword \"" + keyword + "\"");
            return kExitUsage;
        }
    }
    UtilitySession session;
    if (const int code = openUtilitySession(program, command, session)) {
        return code;
    }
    // Tested only once the session is open: a run with @NUL still has to find the post office, get
    // its lock and pass the password check before it ends with kExitOk.
    if (isNullDevice(command.responseFile)) {
        return kExitOk;  // nothing to import
    }
    return directory ? importDirectory(session, command.responseFile)
                     : importMessages(session, command.responseFile);
}

int runExportUtility(const std::string& tail) {
    const std::string program = "EXPORT";
    UtilityCommand command;
    if (!parseTail(program, tail, command)) {
        return kExitUsage;
    }
    // None means that no function keyword has been seen yet. FILES/DETACH and FORMAT/FAN are
    // modifiers and leave it at None, so they cannot stand alone.
    enum class Function { None, Message, Properties, LongList, Headings };
    Function function = Function::None;
    bool detach = false;
    for (const std::string& keyword : command.keywords) {
        Function named = Function::None;
        if (platform::equalsIgnoreCaseAscii(keyword, "END/1")) {
            named = Function::Message;
        } else if (platform::equalsIgnoreCaseAscii(keyword, "DIRECTORY/PROP")) {
            named = Function::Properties;
        } else if (platform::equalsIgnoreCaseAscii(keyword, "DIRECTORY/LL")) {
            named = Function::LongList;
        } else if (platform::equalsIgnoreCaseAscii(keyword, "HEADINGS")) {
            named = Function::Headings;
        } else if (platform::equalsIgnoreCaseAscii(keyword, "FILES/DETACH")) {
            // Only exportOneMessage receives this; beside a listing keyword it is accepted and has
            // no effect.
            detach = true;
        } else if (platform::equalsIgnoreCaseAscii(keyword, "FORMAT/FAN")) {
            // the only format this export writes
        } else if (platform::startsWithIgnoreCaseAscii(keyword, "END/")) {
            reportProblem(program, "only END/1 is supported, not \"" + keyword + "\"");
            return kExitUsage;
        } else {
            reportProblem(program, "unknown keyword \"" + keyword + "\"");
            return kExitUsage;
        }
        if (named != Function::None) {
            // A repeated keyword is refused as well: with END/1 END/1 the second word finds
            // function already set, just as with END/1 HEADINGS.
            if (function != Function::None) {
                reportProblem(program, "more than one function keyword on the command line");
                return kExitUsage;
            }
            function = named;
        }
    }
    if (function == Function::None) {
        reportProblem(program,
                      "no function keyword (END/1, DIRECTORY/PROP, DIRECTORY/LL or HEADINGS)");
        return kExitUsage;
    }
    UtilitySession session;
    if (const int code = openUtilitySession(program, command, session)) {
        return code;
    }
    switch (function) {
        case Function::Message:
            // Which kind of account logged in is known only after openUtilitySession, so this
            // usage error comes later than the others.
            if (session.gateway.empty()) {
                reportProblem(program,
                              "the post office account has no message queue; "
                              "export messages with a gateway account");
                return kExitUsage;
            }
            if (isNullDevice(command.responseFile)) {
                return kExitOk;  // a message is never exported to NUL
            }
            return exportOneMessage(session, command.responseFile, detach);
        case Function::Properties:
            return exportListing(session, command.responseFile, Listing::Properties);
        case Function::LongList:
            return exportListing(session, command.responseFile, Listing::LongList);
        // Headings leaves the switch for the return below it. None was turned away before the
        // session was opened and cannot arrive here.
        case Function::Headings:
        case Function::None:
            break;
    }
    return exportListing(session, command.responseFile, Listing::Headings);
}

}  // namespace zv::sim
