#include "nerio/records/resource_info.h"

#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/support/nerio_c_locale.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_internal_error.h"
#include "nerio/support/nerio_number_utils.h"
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

std::string floatText(uint64_t word, uint64_t bitWidth)
{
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

} // namespace

std::string ResourceInfo::getQualifiedName() const
{
    return groupName + "." + (fullName.empty() ? name : fullName);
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

uint64_t ResourceInfo::maskValue(uint64_t value) const
{
    if (bitWidth >= 64)
        return value;
    value &= makeBitMask(bitWidth, 0);
    if (type == "numericSigned" && bitWidth >= 1 && (value & makeBitMask(1, bitWidth - 1)) != 0)
        value |= ~makeBitMask(bitWidth, 0);
    return value;
}

uint64_t ResourceInfo::wordCount() const { return bitWidth / 64 + (bitWidth % 64 != 0 ? 1 : 0); }

void ResourceInfo::fitWords(std::vector<uint64_t>& words) const
{
    words.resize(static_cast<size_t>(wordCount()), 0);
    if (bitWidth % 64 != 0)
        words.back() &= makeBitMask(bitWidth % 64, 0);
}

std::string ResourceInfo::valueToText(const std::vector<uint64_t>& words) const
{
    if (words.empty())
        return "(no data)";
    if (words.size() > 1) {
        std::ostringstream out;
        out << words;
        return out.str();
    }
    const uint64_t word = words[0];
    if (type == "numericFp" && (bitWidth == 64 || bitWidth == 32))
        return floatText(word, bitWidth);
    if (type == "numericSigned") {
        const uint64_t value = maskValue(word);
        if (static_cast<int64_t>(value) < 0)
            return printed("-0x%" PRIX64, 0 - value);
        return printed("0x%" PRIX64, value);
    }
    std::string text = printed("0x%" PRIX64, maskValue(word));
    for (const EnumElementInfo& element : enums) {
        if (element.value.getAsU64(0) == word) {
            text += " (" + element.symbol + ")";
            break;
        }
    }
    return text;
}

void ResourceInfo::strToNumeric(const std::string& text, std::vector<uint64_t>& out) const
{
    const NerioValue value = parseNerioValueFromJsonText(text);
    if (type == "numericFp") {
        if (bitWidth == 64) {
            const double d = value.getAsNumberDouble();
            uint64_t bits = 0;
            std::memcpy(&bits, &d, sizeof(bits));
            out.push_back(bits);
        } else if (bitWidth == 32) {
            const float f = static_cast<float>(value.getAsNumberDouble());
            uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof(bits));
            out.push_back(bits);
        } else {
            throw NerioErrorExceptionString(E_data_size_error,
                                            "floating point value with non 32/64-bit bitWidth not supported");
        }
        return;
    }
    if (type == "string")
        throw NerioInternalError("strToNumeric must not be called for string resources");
    if (type == "numericSigned") {
        out.push_back(maskValue(static_cast<uint64_t>(value.getAsNumberS64())));
        return;
    }
    if (bitWidth > 64) {
        std::vector<uint64_t> words = value.getAsU64Array();
        fitWords(words);
        out.insert(out.end(), words.begin(), words.end());
        return;
    }
    out.push_back(maskValue(value.getAsNumberU64()));
}

} // namespace r0main
} // namespace nerio
