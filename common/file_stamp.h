// A file's stamp as the journals keep it: "inode length seconds nanoseconds"
// from one look. A name is free again once its file is handed on, and a later
// file may take it; only the file with the stamp is the one recorded.
#pragma once

#include <string>

namespace zv::common {

// The stamp of the file at the DOS path; empty when it is not there.
std::string fileStamp(const std::string& path);

}  // namespace zv::common
