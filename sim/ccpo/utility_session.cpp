// Opening the post office for one run of a utility.
#include "sim/ccpo/utility_session.h"

#include <cstdio>

#include "platform/ascii_case.h"
#include "sim/ccpo/exit_codes.h"
#include "sim/ccpo/file_access.h"
#include "sim/ccpo/password_hash.h"
#include "sim/ccpo/text_rules.h"

namespace zv::sim {

// Opens the post office for one run: cheap checks on the directory come first, then the lock, then
// loading and the login. The order matters, because the data is read while the lock is held and
// the login needs the loaded accounts. The lock is kept in the session, so it lasts into the
// import or export that follows. A failing step prints its reason and returns its own exit code.
void reportProblem(const std::string& program, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), text.c_str());
}

int openUtilitySession(const std::string& program, const UtilityCommand& command,
                       UtilitySession& session) {
    session.program = program;
    session.directory = postOfficeDirectory(command.databasePath);
    if (!isPostOffice(session.directory)) {
        reportProblem(program, session.directory + " is not a post office (it has no CLANDATA)");
        return kExitNoPostOffice;
    }
    if (isShutDown(session.directory)) {
        reportProblem(program, "the post office is shut down");
        return kExitDown;
    }
    Failure failure;
    session.lock = PostOfficeLock::acquire(session.directory, &failure);
    if (!session.lock) {
        reportProblem(program, failure.message);
        return failure.exitCode;
    }
    // Work files a stopped run left where this one writes.
    removeAbandonedWork("");
    // An empty directory part means the working directory, which the call above has already
    // covered.
    const std::string responseDirectory = directoryPart(command.responseFile);
    if (!responseDirectory.empty() && !isNullDevice(command.responseFile)) {
        removeAbandonedWork(responseDirectory);
    }
    auto data = loadPostOffice(session.directory, &failure);
    if (!data) {
        reportProblem(program, failure.message);
        return failure.exitCode;
    }
    session.data = std::move(*data);
    bool accepted = false;
    // The post office's own name is compared first, so a gateway account of the same name would
    // not be reached. session.gateway is set only in the second branch and stays empty otherwise;
    // the export relies on that to tell the two apart.
    if (platform::equalsIgnoreCaseAscii(command.account, session.data.name)) {
        accepted = passwordMatches(command.password, session.data.passwordHash);
    } else if (const GatewayAccount* gateway = findGateway(session.data, command.account)) {
        accepted = passwordMatches(command.password, gateway->passwordHash);
        session.gateway = gateway->name;
    }
    // An unknown account and a wrong password end in the same message and exit code.
    if (!accepted) {
        reportProblem(program, "account name or password rejected");
        return kExitRejected;
    }
    return kExitOk;
}

}  // namespace zv::sim
