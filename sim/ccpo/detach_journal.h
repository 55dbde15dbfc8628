// The record of the files an export is handing over: EXPORT.JNL in the post
// office, written just before the first detached file is put in place and
// removed once the export is done. An export stopped in between leaves it,
// and the next export removes the detached files it names that are still
// there with the same bytes, unless the response file still names them; so a
// stopped export never leaves files behind that push the files of later
// exports onto "~N" names. Paths are host paths, whatever drives a caller has.
//
//   ccpo detached 1
//   Response: /srv/mhs/GATES/CCMAIL/PUBLIC/EXPORT.DAT
//   File: SHA256 /srv/mhs/GATES/CCMAIL/PUBLIC/REPORT.DOC
//   End
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"

namespace zv::sim {

struct DetachedRecordFile {
    std::string digest;  // sha256 of the bytes, hexadecimal
    std::string path;
};

struct DetachRecord {
    std::string responsePath;
    std::vector<DetachedRecordFile> files;
};

std::string serializeDetachRecord(const DetachRecord& record);
std::optional<DetachRecord> parseDetachRecord(std::string_view text);

// Writes the record into the post office (DOS path with trailing backslash).
platform::DosResult writeDetachRecord(const std::string& postOffice, const DetachRecord& record);
void removeDetachRecord(const std::string& postOffice);
// Removes what an export that stopped after writing its record left; the
// number of files removed.
int settleStoppedExport(const std::string& postOffice);

}  // namespace zv::sim
