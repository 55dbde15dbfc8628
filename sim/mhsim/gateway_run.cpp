// Starting a gateway's INPOST.EXE the way the MHS host does.
#include "sim/mhsim/gateway_run.h"

#include "common/site_names.h"
#include "platform/child_program.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "sim/mhsim/file_bytes.h"
#include "sim/mhsim/host_process.h"
#include "sim/mhsim/mail_root.h"
#include "sim/stop_point.h"

namespace zv::sim {

namespace {

// The drive form of a host directory, with one trailing backslash.
std::optional<std::string> driveDirectory(const std::string& hostDirectory) {
    // Runs one INPOST.EXE cycle for a gateway and returns its exit code. Paths are needed in two
    // forms: host paths to find and start the program, and drive paths for what the program itself
    // is told. runGatewayCycle first resolves the host paths, then makes a scratch directory,
    // converts the directories with driveDirectory and starts the child. From the moment the
    // scratch directory exists, every way out has to remove it.
    std::optional<std::string> dos = platform::drivePathOfHostPath(hostDirectory);
    if (!dos) {
        return std::nullopt;
    }
    // A drive root such as "C:\" already ends in a backslash and stays as it is. The test for
    // empty must come first, since back() may not be called on an empty string.
    if (dos->empty() || dos->back() != '\\') {
        *dos += '\\';
    }
    return dos;
}

}  // namespace

int runGatewayCycle(const std::string& root, const std::string& gateway, std::string* problem) {
    std::string gatewayDir = gatewayDirectoryOf(root, gateway);
    std::optional<std::string> publicDir =
        platform::hostPath(joinPath(gatewayDir, common::kPublic));
    std::optional<std::string> program =
        platform::hostPath(joinPath(gatewayDir, "PUBLIC/INPOST.EXE"));
    if (!publicDir || !program || !platform::fileExists(*program)) {
        *problem = "no " + joinPath(gatewayDir, "PUBLIC/INPOST.EXE") +
                   " (run mhsim gateway to install the gateway)";
        return -1;
    }
    std::optional<std::string> hostGatewayDir = platform::hostPath(gatewayDir);
    std::optional<std::string> hostRoot = platform::hostPath(root);
    if (!hostGatewayDir || !hostRoot) {
        *problem = "cannot find " + gatewayDir + " on the host";
        return -1;
    }
    // Made only after the program and directories have been found, so the returns above have
    // nothing to clean up.
    std::optional<ScratchDirectory> scratch = makeScratchDirectory();
    if (!scratch) {
        *problem = "cannot make a temporary directory";
        return -1;
    }
    // Fails for a directory that no drive covers, the scratch directory included, so that one must
    // also lie within the drive table.
    std::optional<std::string> gatewayArg = driveDirectory(*hostGatewayDir);
    std::optional<std::string> tempArg = driveDirectory(scratch->path);
    std::optional<std::string> mailArg = driveDirectory(*hostRoot);
    if (!gatewayArg || !tempArg || !mailArg) {
        removeScratchDirectory(*scratch);
        *problem = "the mail root or the temporary directory lies on no drive of ZV_DRIVES";
        return -1;
    }
    // The MHS host passes the gateway and temporary directories as two
    // arguments, not as one DOS command tail.
    platform::ChildRun run;
    run.programPath = *program;
    // The first entry is the program's own name, as in argv[0]; the two directories follow as
    // separate arguments.
    run.arguments = {"INPOST.EXE", *gatewayArg, *tempArg};
    run.workingDirectory = *publicDir;
    run.environment = {{"MAIL", *mailArg}, {"ZV_DRIVES", platform::drivesEnvironment()}};
    stopPoint("mhsim-run-ready");
    int code = platform::runChildProgram(run, problem);
    // Done whether or not the child could be started; code and *problem are already set by then.
    removeScratchDirectory(*scratch);
    return code;
}

}  // namespace zv::sim
