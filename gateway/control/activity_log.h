// The activity log ZVCCMAIL.LOG in the gateway's PUBLIC directory: every
// message of the gateway is appended exactly as built (no prefix, no line end
// added) and echoed to standard output. Rotated to ZVCCMAIL.BAK once a day.
#pragma once

#include <string>
#include <string_view>

namespace zv::gateway::control {

// The gateway directory (drive form, trailing backslash) whose PUBLIC\ holds the log.
void setLogGatewayDirectory(const std::string& gatewayDirectory);

// Appends the text to the log and prints it on standard output. When the log
// cannot be opened, prints the open-failure message instead; never fails.
void logMessage(std::string_view text);

// From now on the lines are held and written together by flushLog (closeLog
// and an ending signal flush too): the gateway's run, which flushes before a
// utility runs, before a wait or a fatal message, and once a queued message
// is done with. Until then every line is written at once.
void holdLogLines();
// Writes the held lines to the log and the console.
void flushLog();
// logMessage of a printf-style format.
void logPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A printf-style format built into a string, for messages handed on whole
// (fatalExit's message, for one).
std::string formatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Flushes and closes the log; lines logged after it are written at once.
void closeLog();

// For programs that read the gateway's files without being the gateway
// (zvtool): from now on the readers' messages go nowhere, neither to a log
// nor to the console.
void discardLogMessages();

}  // namespace zv::gateway::control
