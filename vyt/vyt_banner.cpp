#include "vyt/vyt_banner.h"

#include <systemc>

#include "host/build_version.h"

namespace vyt {

std::string vyt_banner_text(const std::string& system_name)
{
    std::string text = system_name + " " + ke::buildVersionText + "\n";
    text += sc_core::sc_version();
    text += "\n";
    text += sc_core::sc_copyright();
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

} // namespace vyt
