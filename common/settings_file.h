// The settings file ZVCCMAIL.INI in a gateway's PUBLIC directory: key=value
// lines read again at a lookup whenever the file changed since they were
// read, so a value written by the configuration program is seen at the next
// lookup of the gateway, and the other way round. The keys, their defaults
// and how their values are read are in common/settings_registry.h.
#pragma once

#include <string>

namespace zv::common {

// The settings file's name in the PUBLIC directory, and the work file a
// write builds beside it.
inline constexpr char kSettingsFileName[] = "ZVCCMAIL.INI";
inline constexpr char kSettingsWorkFileName[] = "ZVCCMAIL.TMP";

// The directory that holds ZVCCMAIL.INI (the gateway directory + "PUBLIC\").
void setSettingsDirectory(const std::string& publicDirectory);
const std::string& settingsDirectory();

// One queued message's lookups: while a span is open, the file's version is
// looked at by the first lookup only, and the lines then remembered serve the
// rest of the span (a change made meanwhile by another program is seen from
// the next span on; a write of this process is seen at once). Spans nest.
class SettingsSpan {
  public:
    SettingsSpan();
    ~SettingsSpan();
    SettingsSpan(const SettingsSpan&) = delete;
    SettingsSpan& operator=(const SettingsSpan&) = delete;
};

// The value of the first line for the key, or the default when the file is
// missing, no line matches or the value is empty. Never fails.
std::string readSetting(const std::string& key, const std::string& defaultValue = "");

enum class WriteSettingResult {
    Written,        // the file now holds key=value (or no line for an empty value)
    Unchanged,      // the stored value already equals the new one, case ignored
    TempFileError,  // ZVCCMAIL.TMP could not be created or written; the file is unchanged
    ReplaceError,   // ZVCCMAIL.INI is read-only or unreadable, or ZVCCMAIL.TMP could
                    // not be flushed or renamed over it; the file is unchanged
};
// Makes the file hold key=value as its only line for that key (moved to the
// end), or no line for it when the value is empty. The caller reports failures.
WriteSettingResult writeSetting(const std::string& key, const std::string& value);

}  // namespace zv::common
