// The settings file ZVCCMAIL.INI: its lines are remembered with the file's
// version and read again whenever the version differs at a lookup, so a
// value written by the configuration program is seen at the gateway's next
// lookup. Only a settled version is remembered (see isSettledVersion), so a
// change within the file system's time granularity is never missed.
// A write builds ZVCCMAIL.TMP beside it (mode 0600: the file holds
// passwords), flushes it and renames it over ZVCCMAIL.INI, so a crash or a
// full disk leaves either the old file or the new one, never half of one.
#include "common/settings_file.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "common/line_reader.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"

namespace zv::common {

namespace {

std::string& directoryStore() {
    static std::string directory;
    return directory;
}

// The lines of the settings file as last read, and the version they were read at.
struct RememberedLines {
    bool valid = false;
    std::string path;
    platform::FileVersion version;
    std::vector<std::string> lines;
    int spans = 0;              // open SettingsSpans
    bool lookedInSpan = false;  // the version was looked at in the open span
};

RememberedLines& remembered() {
    static RememberedLines lines;
    return lines;
}

// The file's lines: remembered ones while the file is at their version,
// else read afresh. Empty when the file cannot be opened; a read error
// keeps the lines read before it.
const std::vector<std::string>& settingsLines() {
    RememberedLines& cache = remembered();
    const std::string path = settingsDirectory() + kSettingsFileName;
    if (cache.valid && cache.lookedInSpan && cache.path == path) {
        return cache.lines;
    }
    const std::optional<platform::FileVersion> version = platform::fileVersion(path);
    if (cache.valid && version && cache.path == path && cache.version == *version) {
        cache.lookedInSpan = cache.spans > 0;
        return cache.lines;
    }
    cache.valid = false;
    cache.lines.clear();
    platform::DosFile file = platform::openFile(path, platform::Access::Read);
    if (file.isOpen()) {
        LineReader reader(file);
        std::string line;
        while (reader.readLine(line)) {
            cache.lines.push_back(line);
        }
        // Taken before the read: a change during it shows as another version.
        if (!reader.failed() && version && platform::isSettledVersion(*version)) {
            cache.valid = true;
            cache.path = path;
            cache.version = *version;
            cache.lookedInSpan = cache.spans > 0;
        }
    }
    return cache.lines;
}

// The value of a line that begins with the key: spaces and "=" after the
// key are skipped, the rest (trailing spaces included) is the value.
std::string valueAfterKey(const std::string& line, std::size_t keyLength) {
    std::size_t at = keyLength;
    while (at < line.size() && (line[at] == ' ' || line[at] == '=')) {
        ++at;
    }
    return line.substr(at);
}

}  // namespace

SettingsSpan::SettingsSpan() {
    ++remembered().spans;
    remembered().lookedInSpan = false;
}

SettingsSpan::~SettingsSpan() {
    --remembered().spans;
    remembered().lookedInSpan = false;
}

void setSettingsDirectory(const std::string& publicDirectory) {
    directoryStore() = publicDirectory;
}

const std::string& settingsDirectory() {
    return directoryStore();
}

std::string readSetting(const std::string& key, const std::string& defaultValue) {
    std::string result;
    for (const std::string& line : settingsLines()) {
        if (platform::startsWithIgnoreCaseAscii(line, key)) {
            result = valueAfterKey(line, key.size());
            break;
        }
    }
    return result.empty() ? defaultValue : result;
}

WriteSettingResult writeSetting(const std::string& key, const std::string& value) {
    if (platform::equalsIgnoreCaseAscii(readSetting(key, ""), value)) {
        return WriteSettingResult::Unchanged;
    }
    // Whatever happens below, the next lookup reads the file again.
    remembered().valid = false;
    const std::string settingsPath = settingsDirectory() + kSettingsFileName;
    const std::string temporaryPath = settingsDirectory() + kSettingsWorkFileName;
    if (platform::fileExists(settingsPath) && platform::isReadOnly(settingsPath)) {
        // A read-only file is not replaced: a write to it would fail.
        return WriteSettingResult::ReplaceError;
    }
    platform::DosFile temporary = platform::createFile(temporaryPath, platform::Sharing::DenyNone,
                                                       platform::Visibility::Private);
    if (!temporary.isOpen()) {
        return WriteSettingResult::TempFileError;
    }
    auto giveUp = [&](WriteSettingResult result) {
        (void)temporary.close();                    // the new file is given up
        (void)platform::removeFile(temporaryPath);  // after a failure: best effort
        return result;
    };

    platform::DosFile current = platform::openFile(settingsPath, platform::Access::Read);
    if (current.isOpen()) {
        LineReader reader(current);
        std::string line;
        while (reader.readLine(line)) {
            if (!platform::startsWithIgnoreCaseAscii(line, key) &&
                !temporary.write(line + "\r\n")) {
                return giveUp(WriteSettingResult::TempFileError);
            }
        }
        if (reader.failed()) {
            // Replacing the file now would lose the lines not read.
            return giveUp(WriteSettingResult::ReplaceError);
        }
        (void)current.close();  // only read: nothing to lose
    } else if (platform::pathExists(settingsPath)) {
        // There but not readable: a new file would lose every other setting.
        return giveUp(WriteSettingResult::ReplaceError);
    }
    if (!value.empty() && !temporary.write(key + "=" + value + "\r\n")) {
        return giveUp(WriteSettingResult::TempFileError);
    }
    if (!temporary.flush() || !temporary.close()) {
        return giveUp(WriteSettingResult::ReplaceError);
    }
    if (!platform::replaceFile(temporaryPath, settingsPath)) {
        (void)platform::removeFile(temporaryPath);  // after a failure: best effort
        return WriteSettingResult::ReplaceError;
    }
    return WriteSettingResult::Written;
}

}  // namespace zv::common
