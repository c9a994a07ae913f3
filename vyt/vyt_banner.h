#pragma once

#include <string>

namespace vyt {

// The program's name and version, then the kernel's version and copyright
// lines (which the kernel does not print itself while a banner is
// possible, see vyt_initialize).
std::string vyt_banner_text(const std::string& system_name);

} // namespace vyt
