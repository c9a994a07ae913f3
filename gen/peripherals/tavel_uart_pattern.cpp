#include "gen/peripherals/tavel_uart_pattern.h"

#include "nerio/support/nerio_wildcard_match.h"

namespace IoT_Velmora_NMS {

bool tavelUartWildcardMatch(const char* pattern, const char* text)
{
    return nerio::r0main::wildcardMatch(pattern, text, nerio::r0main::WildcardClasses::None);
}

bool tavelUartMatchesPattern(const std::string& pattern, const std::string& text)
{
    if (pattern.empty())
        return true;
    if (pattern[0] == '=')
        return tavelUartWildcardMatch(pattern.c_str() + 1, text.c_str());
    if (text.find(pattern) != std::string::npos)
        return true;
    return tavelUartWildcardMatch(pattern.c_str(), text.c_str());
}

} // namespace IoT_Velmora_NMS
