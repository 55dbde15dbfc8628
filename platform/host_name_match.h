// Case-insensitive look-up of a name in one host directory, the way DOS
// names reach host files whose on-disk case differs. Internal to platform/.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zv::platform {

// The entry of host directory `directory` equal to `name` ignoring ASCII case
// and accepted by `accept` (when given), the first in byte order; nullopt
// when there is none or the directory cannot be read (*opened, when given,
// tells the two apart).
std::optional<std::string> firstEntryIgnoringCase(
    const std::string& directory, const std::string& name,
    const std::function<bool(const std::string&)>& accept = {}, bool* opened = nullptr);

// firstEntryIgnoringCase without `accept`, from the names the directory held
// when it was last read. On a local file system the names are kept up to date
// by a watch on the directory (every change, by any program, is seen at the
// next look, also within one clock tick; a watched directory no longer at
// its path is read again). Elsewhere they hold as long as the directory is
// still at the version it had then (one stat instead of a read of the whole
// directory), and a listing is remembered only when the directory's last
// change lies in an earlier clock tick than the read, so any later change,
// by any program, gives the directory another version.
std::optional<std::string> rememberedEntryIgnoringCase(const std::string& directory,
                                                       const std::string& name, bool* opened);
// For a directory whose names a watch keeps up to date: `name` itself when
// the names hold that spelling, unless `current` is asked for where the
// directory's place is watched (no system call: the caller confirms it on
// the disk, *current false); else, after one read of the watch queue (and
// one stat that finds the directory still at its path, unless the
// directories above it are watched for moves as well), the first entry
// equal to it ignoring case, or none, as the directory holds it now
// (*current true). nullopt when the directory's names are not watched or it
// moved: the caller looks on the disk.
std::optional<std::optional<std::string>> watchedEntryIgnoringCase(const std::string& directory,
                                                                   const std::string& name,
                                                                   bool wantCurrent, bool* current);
void forgetDirectoryListings();

// What this process itself made or removed at host path `path`, applied to
// the watched names of its directory at once, ahead of the queued change
// that says the same: later changes of other programs follow it in the
// queue, so the names end up right either way.
void noteEntryMade(const std::string& path);
void noteEntryGone(const std::string& path);

}  // namespace zv::platform
