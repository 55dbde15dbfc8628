// Whole-file reads and replacing writes through the DOS file layer. A file is
// replaced by writing "NAME.$$$" beside it and renaming that over it, so a
// reader sees the old file or the new one, never a part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace zv::sim {

std::optional<std::string> readWholeFile(const std::string& path, int* error = nullptr);
// The temporary name used beside `path`: its extension replaced by ".$$$".
std::string temporaryPathFor(const std::string& path);
bool replaceWholeFile(const std::string& path, std::string_view content,
                      platform::Visibility visibility = platform::Visibility::Normal,
                      int* error = nullptr);
// Creates a new file (never one that exists) holding the content, flushed.
bool writeNewFile(const std::string& path, std::string_view content, int* error = nullptr);
// A short text for a DOS error code, for messages.
std::string dosErrorText(int error);

}  // namespace zv::sim
