// The header lines of the SMF files the gateway writes, its outbound messages
// and its delivery reports alike: a field is its name, one space and the
// value; a list puts one entry on each line, every line but the last ending
// in ",", the further lines beginning with one space. Every line ends with LF
// alone.
#pragma once

#include <string>
#include <vector>

namespace zv::common {

std::string smfField(const std::string& name, const std::string& value);
// Empty for an empty list.
std::string smfList(const std::string& name, const std::vector<std::string>& entries);

}  // namespace zv::common
