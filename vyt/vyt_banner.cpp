#include "vyt/vyt_banner.h"

#include <systemc>

#ifndef VYT_PROGRAM_VERSION
#define VYT_PROGRAM_VERSION "unknown"
#endif

namespace vyt {

std::string vyt_banner_text(const std::string& system_name)
{
    std::string text = system_name + " " VYT_PROGRAM_VERSION "\n";
    text += sc_core::sc_version();
    text += "\n";
    text += sc_core::sc_copyright();
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

} // namespace vyt
