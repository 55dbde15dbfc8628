// Path normalisation shared by both programs: drive, network and NetWare
// forms brought to one form with exactly one trailing backslash.
#pragma once

#include <string>

namespace zv::common {

// A host path (beginning with "/") is first written in its drive form, and a
// path beginning with a single "\" gets the current drive in front with
// every "/" turned into "\". Then: a drive path keeps its form; a path with
// a colon elsewhere (SERVER/SYS:MHS/MAIL) becomes \\SERVER\SYS\MHS\MAIL;
// trailing backslashes are removed and exactly one is appended.
std::string normalisePath(const std::string& path);

}  // namespace zv::common
