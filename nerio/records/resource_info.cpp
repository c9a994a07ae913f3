#include "nerio/records/resource_info.h"

#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/support/nerio_c_locale.h"
#include "nerio/support/nerio_internal_error.h"
#include "nerio/support/nerio_stream_output.h"
#include "nerio/support/nerio_wildcard_match.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace nerio {
namespace r0main {

namespace {

uint64_t widthMask(uint64_t bitWidth)
{
    return bitWidth == 0 || bitWidth >= 64 ? ~0ull : (1ull << bitWidth) - 1;
}

std::string printed(const char* printfFormat, ...) __attribute__((format(printf, 1, 2)));

std::string printed(const char* printfFormat, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, printfFormat);
    cVsnprintf(buffer, sizeof(buffer), printfFormat, args);
    va_end(args);
    return buffer;
}

bool enumHolds(const NerioValue& value, uint64_t word)
{
    const NerioValueType type = value.getType();
    return (type == NerioValueType::NumberU64 || type == NerioValueType::NumberS64) && value.getNumber() == word;
}

} // namespace

std::string ResourceInfo::getQualifiedName() const
{
    return groupName + "." + (hierarchicalName.empty() ? name : hierarchicalName);
}

bool ResourceInfo::isTagTrue(const std::string& tagName) const
{
    const auto exact = tags.find(tagName);
    if (exact != tags.end())
        return exact->second.toBool(false);
    for (const auto& tag : tags) {
        if (wildcardMatch(tagName, tag.first) && tag.second.toBool(false))
            return true;
    }
    return false;
}

std::string ResourceInfo::dataToString(const std::vector<uint64_t>& data) const
{
    if (data.empty())
        return "(no data)";
    if (data.size() > 1) {
        std::ostringstream out;
        out << data;
        return out.str();
    }
    const uint64_t word = data[0];
    if (type == "numericFp" && (bitWidth == 64 || bitWidth == 32)) {
        double d = 0;
        if (bitWidth == 64) {
            std::memcpy(&d, &word, sizeof(d));
        } else {
            const uint32_t low = static_cast<uint32_t>(word);
            float f = 0;
            std::memcpy(&f, &low, sizeof(f));
            d = f;
        }
        return printed("%g", d);
    }
    if (type == "numericSigned") {
        uint64_t value = word;
        if (bitWidth > 0 && bitWidth < 64) {
            value &= widthMask(bitWidth);
            if (value >> (bitWidth - 1))
                value |= ~widthMask(bitWidth);
        }
        if (static_cast<int64_t>(value) < 0)
            return printed("-0x%" PRIX64, 0 - value);
        return printed("0x%" PRIX64, value);
    }
    std::string text = printed("0x%" PRIX64, word);
    for (const EnumElementInfo& element : enums) {
        if (enumHolds(element.value, word)) {
            text += " (" + element.symbol + ")";
            break;
        }
    }
    return text;
}

void ResourceInfo::strToNumeric(const std::string& text, std::vector<uint64_t>& out) const
{
    if (type == "string")
        throw NerioInternalError("strToNumeric must not be called for string resources");
    const NerioValue value = parseNerioValueFromJsonText(text);
    if (type == "numericFp" && bitWidth == 64) {
        const double d = value.getAsNumberDouble();
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof(bits));
        out.push_back(bits);
        return;
    }
    if (type == "numericFp" && bitWidth == 32) {
        const float f = static_cast<float>(value.getAsNumberDouble());
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof(bits));
        out.push_back(bits);
        return;
    }
    if (bitWidth > 64) {
        std::vector<uint64_t> words = value.getRawWords();
        words.resize(static_cast<size_t>((bitWidth + 63) / 64), 0);
        words.back() &= widthMask(bitWidth % 64);
        out.insert(out.end(), words.begin(), words.end());
        return;
    }
    const uint64_t word = type == "numericSigned" ? static_cast<uint64_t>(value.getAsNumberS64())
                                                   : value.getAsNumberU64();
    out.push_back(word & widthMask(bitWidth));
}

} // namespace r0main
} // namespace nerio
