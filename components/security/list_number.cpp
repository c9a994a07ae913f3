#include "components/security/list_number.h"

#include "host/parse_integer.h"

#include <string>

namespace security {

DigitRun readDigitRun(const char* text, int base)
{
    DigitRun run;
    const char* last = text;
    while (ke::digitValue(*last) >= 0 && ke::digitValue(*last) < base)
        ++last;
    run.end = last;
    const char* first = text;
    while (first + 1 < last && *first == '0')
        ++first;
    if (last == text || last - first > (base == 16 ? 8 : 10))
        return run;
    // The digits alone, so that the parser sees neither a prefix nor a suffix.
    const uint64_t value = static_cast<uint64_t>(ke::parseInteger(std::string(first, last).c_str(), nullptr, base));
    if (value > UINT32_MAX)
        return run;
    run.value = static_cast<uint32_t>(value);
    run.fits = true;
    return run;
}

} // namespace security
