#include "nerio/records/resource_value_text.h"

#include "nerio/records/resource_info.h"
#include "nerio/support/nerio_c_locale.h"
#include "nerio/support/nerio_number_text.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace nerio {
namespace r0main {

namespace {

NerioErrorCode parseDoubleText(const std::string& text, NerioValue& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double d = cStrtod(begin, &end);
    // No number read, or anything after it: refused, so that an empty text
    // never writes 0.
    if (end == begin || *end != '\0' || end != begin + text.size())
        return E_invalid_numeric_value;
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof(bits));
    value.setU64Array(std::vector<uint64_t>(1, bits));
    return E_ok;
}

} // namespace

NerioErrorCode parseResourceValueText(const std::string& text, const ResourceInfo& resource,
                                      std::pair<std::string, NerioValue>& named)
{
    named.first = resource.name;
    for (const EnumElementInfo& element : resource.enums) {
        if (element.symbol != text)
            continue;
        if (element.value.getType() == NerioValueType::String)
            named.second.setString(element.value.getData());
        else
            named.second.setU64Array(element.value.getRawWords());
        return E_ok;
    }
    if (resource.type == "string") {
        named.second.setString(text);
        return E_ok;
    }
    if (resource.type == "numericFp")
        return parseDoubleText(text, named.second);
    std::vector<uint64_t> words;
    const NerioErrorCode code = parseNumberText(text, words, resource.type != "numericSigned");
    if (code != E_ok)
        return code;
    named.second.setU64Array(words);
    return E_ok;
}

} // namespace r0main
} // namespace nerio
