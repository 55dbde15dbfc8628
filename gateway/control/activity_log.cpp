// The activity log ZVCCMAIL.LOG: opened by the first message of a run (after
// the daily rotation to ZVCCMAIL.BAK), kept open for appending, shared, not
// inherited by the cc:Mail utilities, and closed at exit. Each message is
// written exactly as built and echoed to standard output. The lines are held
// and written together at each flush (before a utility runs, after each
// queued message, at every exit, on an ending signal), so a crash loses at
// most the lines of the message in hand.
#include "gateway/control/activity_log.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <vector>

#include "gateway/control/run_outcome.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/ending_signals.h"

namespace zv::gateway::control {

namespace {

struct LogState {
    std::string gatewayDirectory;
    platform::DosFile file;
    bool discarding = false;
    bool holding = false;  // lines are held until the next flush
    std::string pending;   // lines held, not yet written to the file
    // Set while `pending` changes, so the signal hook never writes it half made.
    volatile sig_atomic_t changing = 0;
};

LogState& state() {
    static LogState log;
    return log;
}

void printOnConsole(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Writes the held lines (on an ending signal; only plain writes to the open file).
void writePendingOnSignal() {
    LogState& log = state();
    if (!log.changing && !log.pending.empty() && log.file.write(log.pending)) {
        log.pending.clear();
    }
}

// Yesterday's log (by day or month; the year is not compared) becomes the backup.
void rotateIfOld(const std::string& logPath, const std::string& backupPath,
                 const platform::DateTime& today) {
    if (!platform::fileExists(logPath)) {
        return;
    }
    std::optional<platform::DateTime> written = platform::fileDateTime(logPath);
    if (!written || (written->day == today.day && written->month == today.month)) {
        return;
    }
    // A log that cannot be turned into the backup grows on in place.
    (void)platform::removeFile(backupPath);
    (void)platform::renameFile(logPath, backupPath);
}

bool openLog(const platform::DateTime& today) {
    LogState& log = state();
    const std::string publicDirectory = log.gatewayDirectory + "PUBLIC\\";
    const std::string logPath = publicDirectory + "ZVCCMAIL.LOG";
    rotateIfOld(logPath, publicDirectory + "ZVCCMAIL.BAK", today);
    log.file = platform::openFile(logPath, platform::Access::Append);
    if (!log.file.isOpen()) {
        // Only a log that is not there is created: an existing one that
        // failed to open is never truncated.
        platform::DosFile created = platform::createNewFile(logPath);
        if (created.isOpen()) {
            // A first line that cannot be written shows as the next line's failure.
            (void)created.write(formatMessage("Log file created at %d:%02d:%02d on %d-%d-%d.\r\n",
                                              today.hour, today.minute, today.second, today.month,
                                              today.day, today.year));
            (void)created.close();
            log.file = platform::openFile(logPath, platform::Access::Append);
        }
    }
    if (!log.file.isOpen()) {
        printOnConsole("Error opening log file:  " + logPath + "\n\a");
        // A run whose log is lost has not done its work as it should.
        noteWorkLeftUndone();
        return false;
    }
    platform::setEndingSignalHook(writePendingOnSignal);
    return true;
}

}  // namespace

void setLogGatewayDirectory(const std::string& gatewayDirectory) {
    state().gatewayDirectory = gatewayDirectory;
}

void discardLogMessages() {
    state().discarding = true;
}

void logMessage(std::string_view text) {
    LogState& log = state();
    if (log.discarding) {
        return;
    }
    if (!log.file.isOpen() && !openLog(platform::now())) {
        return;
    }
    if (!log.holding) {
        if (!log.file.write(text)) {
            noteWorkLeftUndone();
        }
        printOnConsole(text);
        return;
    }
    log.changing = 1;
    log.pending.append(text);
    log.changing = 0;
    // Held in standard output's buffer, in order with whatever else is printed there.
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void holdLogLines() {
    state().holding = true;
}

void flushLog() {
    LogState& log = state();
    if (!log.pending.empty()) {
        if (!log.file.write(log.pending)) {
            noteWorkLeftUndone();
        }
        log.changing = 1;
        log.pending.clear();
        log.changing = 0;
    }
    std::fflush(stdout);
}

namespace {

std::string formatArguments(const char* pattern, va_list arguments) {
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, pattern, again);
    va_end(again);
    if (length <= 0) {
        return "";
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), pattern, arguments);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::string formatMessage(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    std::string text = formatArguments(pattern, arguments);
    va_end(arguments);
    return text;
}

void logPrintf(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    std::string text = formatArguments(pattern, arguments);
    va_end(arguments);
    logMessage(text);
}

void closeLog() {
    flushLog();
    state().holding = false;     // nothing flushes after the close
    (void)state().file.close();  // the log's own failure has nowhere left to go
}

}  // namespace zv::gateway::control
