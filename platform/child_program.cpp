// Start of a child program without a shell and the wait for it. A DOS-style
// child gets argv[0] = the name as written and argv[1] = the whole argument
// text (always, also when it is empty); a host-style child gets its own
// argument vector and changes into its working directory before the exec.
// Output is never piped, so a child that writes much or closes its
// descriptors cannot block the wait.
#include "platform/child_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/host_name_match.h"

extern char** environ;

namespace zv::platform {

namespace {

// The program file in the host's current directory, its name matched
// ignoring case (exact match first, else the first in byte order); *info
// gets its stat when the exact name was found.
std::optional<std::string> findInCurrentDirectory(const std::string& name, struct stat* info,
                                                  bool* haveInfo) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) {
        return std::nullopt;
    }
    std::string directory = cwd;
    std::string prefix = directory == "/" ? "" : directory;
    if (::stat((prefix + "/" + name).c_str(), info) == 0) {
        *haveInfo = true;
        return prefix + "/" + name;
    }
    std::optional<std::string> best = firstEntryIgnoringCase(directory, name);
    if (!best) {
        return std::nullopt;
    }
    return prefix + "/" + *best;
}

std::optional<std::string> programFile(const std::string& programName) {
    if (programName.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> host;
    struct stat info {};
    bool haveInfo = false;
    if (programName.find_first_of("\\/:") == std::string::npos) {
        host = findInCurrentDirectory(programName, &info, &haveInfo);
    } else {
        host = hostPath(programName);
    }
    if (!host || (!haveInfo && ::stat(host->c_str(), &info) != 0) || !S_ISREG(info.st_mode) ||
        (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) {
        return std::nullopt;
    }
    return host;
}

std::vector<std::string> childEnvironment() {
    std::vector<std::string> variables;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "ZV_DRIVES=", 10) != 0) {
            variables.emplace_back(*entry);
        }
    }
    variables.push_back("ZV_DRIVES=" + drivesEnvironment());
    return variables;
}

}  // namespace

int runChildProgram(const std::string& programName, const std::string& argumentText) {
    return runChildProgram(programName, argumentText, ChildOutput::Inherit);
}

int runChildProgram(const std::string& programName, const std::string& argumentText,
                    ChildOutput output) {
    if (programName.empty()) {
        return -1;
    }
    std::vector<std::string> variables = childEnvironment();
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::string name = programName;
    std::string argument = argumentText;
    char* argv[] = {name.data(), argument.data(), nullptr};

    // What we printed must come before what the child prints.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (output != ChildOutput::Inherit) {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_RDWR, 0);
    }
    if (output == ChildOutput::DiscardAll) {
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_RDWR, 0);
        ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    pid_t child = 0;
    // posix_spawn reports a failed exec as its result, so -1 covers that too.
    // A bare name is tried as spelled in the current directory first: the
    // exec itself then says whether it is there and runnable, and only a
    // missing file costs the look-up that ignores case.
    int spawned = ENOENT;
    if (programName.find_first_of("\\/:") == std::string::npos) {
        const std::string spelled = "./" + programName;
        spawned = ::posix_spawn(&child, spelled.c_str(), &actions, nullptr, argv, envp.data());
    }
    if (spawned == ENOENT) {
        const std::optional<std::string> file = programFile(programName);
        spawned =
            file ? ::posix_spawn(&child, file->c_str(), &actions, nullptr, argv, envp.data()) : -1;
    }
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return 255;
}

int runChildProgram(const ChildRun& run, std::string* problem) {
    if (::access(run.programPath.c_str(), X_OK) != 0) {
        *problem = run.programPath + ": " + std::strerror(errno);
        return -1;
    }
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : run.environment) {
            replaced = replaced || text.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!replaced) {
            environment.push_back(text);
        }
    }
    for (const auto& [name, value] : run.environment) {
        environment.push_back(name + "=" + value);
    }
    std::vector<char*> argv;
    for (const std::string& argument : run.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    // The pipe tells the parent whether the exec happened: it is closed on
    // exec, or carries the child's errno when chdir or exec failed.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        *problem = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    pid_t child = ::fork();
    if (child < 0) {
        *problem = std::string("fork: ") + std::strerror(errno);
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (child == 0) {
        ::close(report[0]);
        int error = 0;
        if (::chdir(run.workingDirectory.c_str()) != 0) {
            error = errno;
        } else {
            ::execve(run.programPath.c_str(), argv.data(), envp.data());
            error = errno;
        }
        ssize_t written = ::write(report[1], &error, sizeof error);
        (void)written;
        ::_exit(127);
    }
    ::close(report[1]);
    int childError = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof childError)) {
        *problem = run.programPath + ": " + std::strerror(childError);
        return -1;
    }
    if (WIFSIGNALED(status)) {
        *problem = run.programPath + " ended by signal " + std::to_string(WTERMSIG(status));
        return 255;
    }
    return WEXITSTATUS(status);
}

}  // namespace zv::platform
