#include "nerio/codec/nerio_value.h"

#include "nerio/codec/u64json_text_writer.h"
#include "nerio/support/nerio_c_locale.h"
#include "nerio/support/nerio_error_type_mismatch.h"
#include "nerio/support/nerio_number_utils.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace nerio {
namespace r0main {

namespace {

constexpr double kTwoPow64 = 18446744073709551616.0;

std::string refusal(const NerioValue& value, const char* target)
{
    return std::string("Not implicitly converting ") + value.getTypeName() + " to " + target + ".";
}

// Bytes packed into words, least significant byte first, last word padded.
std::vector<uint64_t> packWords(const std::string& bytes)
{
    std::vector<uint64_t> words((bytes.size() + 7) / 8, 0);
    if (!bytes.empty())
        std::memcpy(words.data(), bytes.data(), bytes.size());
    return words;
}

bool isContainerType(NerioValueType type)
{
    return type == NerioValueType::Array || type == NerioValueType::Object || type == NerioValueType::Message;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool onlyBlanks(const char* p)
{
    while (isBlank(*p))
        ++p;
    return *p == '\0';
}

bool roundToU64(double d, uint64_t& out)
{
    const double rounded = std::floor(d + 0.5);
    if (!(rounded >= 0.0 && rounded < kTwoPow64))
        return false;
    out = static_cast<uint64_t>(rounded);
    return true;
}

// An unsigned integer with C base prefixes, or a floating-point text
// rounded to the nearest integer; blanks around the number allowed.
bool parseU64Text(const std::string& text, uint64_t& out)
{
    const char* begin = text.c_str();
    // A zero byte inside the text would hide what follows it.
    if (std::strlen(begin) != text.size())
        return false;
    while (isBlank(*begin))
        ++begin;
    if (*begin == '\0')
        return false;
    char* stop = nullptr;
    errno = 0;
    const unsigned long long integer = std::strtoull(begin, &stop, 0);
    if (*stop == '.' || *stop == 'e' || *stop == 'E' || *stop == 'p' || *stop == 'P') {
        errno = 0;
        const double real = cStrtod(begin, &stop);
        if (stop == begin || errno == ERANGE || !onlyBlanks(stop))
            return false;
        return roundToU64(real, out);
    }
    if (stop == begin || errno == ERANGE || !onlyBlanks(stop))
        return false;
    out = integer;
    return true;
}

} // namespace

NerioValue::NerioValue(const char* text) : type(NerioValueType::String), data(text ? text : "") {}

NerioValue::NerioValue(const std::string& text) : type(NerioValueType::String), data(text) {}

NerioValue::NerioValue(int value)
    : type(NerioValueType::NumberS64), number(static_cast<uint64_t>(static_cast<int64_t>(value)))
{
}

NerioValue::~NerioValue() = default;

void NerioValue::clear()
{
    type = NerioValueType::Null;
    number = 0;
    data.clear();
}

void NerioValue::setBool(bool value)
{
    type = NerioValueType::Boolean;
    number = value ? 1 : 0;
    data.clear();
}

void NerioValue::setU64(uint64_t value)
{
    type = NerioValueType::NumberU64;
    number = value;
    data.clear();
}

void NerioValue::setS64(int64_t value)
{
    type = NerioValueType::NumberS64;
    number = static_cast<uint64_t>(value);
    data.clear();
}

void NerioValue::setDouble(double value)
{
    type = NerioValueType::NumberDouble;
    std::memcpy(&number, &value, sizeof(number));
    data.clear();
}

void NerioValue::setString(const std::string& text)
{
    type = NerioValueType::String;
    number = 0;
    data = text;
}

void NerioValue::setByteArray(const void* bytes, size_t n)
{
    type = NerioValueType::ByteArray;
    number = 0;
    data.assign(static_cast<const char*>(bytes), n);
}

void NerioValue::setByteArray(const std::vector<uint8_t>& bytes)
{
    setByteArray(bytes.data(), bytes.size());
}

void NerioValue::setU64Array(const uint64_t* begin, const uint64_t* end)
{
    type = NerioValueType::U64Array;
    number = 0;
    data.assign(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin) * sizeof(uint64_t));
}

void NerioValue::setU64Array(const std::vector<uint64_t>& words)
{
    setU64Array(words.data(), words.data() + words.size());
}

void NerioValue::setU64JsonDataForObjectOrArray(const uint64_t* words, size_t count)
{
    if (count == 0)
        return;
    const uint64_t first = words[0];
    NerioValueType newType;
    if ((first >> 56) == 0xB0)
        newType = NerioValueType::Object;
    else if ((first >> 56) == 0xA0)
        newType = NerioValueType::Array;
    else if ((first >> 60) == 0xE)
        newType = NerioValueType::Message;
    else
        throw NerioErrorTypeMismatch("setU64JsonDataForObjectOrArray() may only be called for Object, Array or Message.");
    type = newType;
    number = 0;
    data.assign(reinterpret_cast<const char*>(words), count * sizeof(uint64_t));
}

const char* NerioValue::getTypeName() const { return nerioValueTypeName(type); }

const uint64_t* NerioValue::getU64JsonDataForObjectOrArray(size_t& count) const
{
    if (!isContainerType(type))
        throw NerioErrorTypeMismatch("getU64JsonDataForObjectOrArray() may only be called for Object, Array or Message.");
    count = data.size() / sizeof(uint64_t);
    return reinterpret_cast<const uint64_t*>(data.data());
}

bool NerioValue::getAsBool() const
{
    switch (type) {
    case NerioValueType::Boolean:
        return number != 0;
    case NerioValueType::NumberU64:
    case NerioValueType::NumberS64:
        if (number > 1)
            throw NerioErrorTypeMismatch("Not implicitly converting non-0/1 integer to bool.");
        return number != 0;
    default:
        throw NerioErrorTypeMismatch(refusal(*this, "bool"));
    }
}

uint64_t NerioValue::getAsNumberU64() const
{
    switch (type) {
    case NerioValueType::Boolean:
    case NerioValueType::NumberU64:
        return number;
    case NerioValueType::NumberS64:
        if (static_cast<int64_t>(number) < 0)
            throw NerioErrorTypeMismatch("Not implicitly converting negative integer to NumberU64.");
        return number;
    default:
        throw NerioErrorTypeMismatch(refusal(*this, "NumberU64"));
    }
}

int64_t NerioValue::getAsNumberS64() const
{
    switch (type) {
    case NerioValueType::Boolean:
    case NerioValueType::NumberS64:
        return static_cast<int64_t>(number);
    case NerioValueType::NumberU64:
        if (number >= 0x8000000000000000ull)
            throw NerioErrorTypeMismatch("Not implicitly converting high positive integer to NumberS64.");
        return static_cast<int64_t>(number);
    default:
        throw NerioErrorTypeMismatch(refusal(*this, "NumberS64"));
    }
}

double NerioValue::getAsNumberDouble() const
{
    switch (type) {
    case NerioValueType::Boolean:
    case NerioValueType::NumberS64:
        return static_cast<double>(static_cast<int64_t>(number));
    case NerioValueType::NumberU64:
        return static_cast<double>(number);
    case NerioValueType::NumberDouble: {
        double d;
        std::memcpy(&d, &number, sizeof(d));
        return d;
    }
    default:
        throw NerioErrorTypeMismatch(refusal(*this, "NumberDouble"));
    }
}

std::string NerioValue::getAsString() const
{
    if (type != NerioValueType::String)
        throw NerioErrorTypeMismatch(refusal(*this, "String"));
    return data;
}

std::vector<uint64_t> NerioValue::getAsU64Array() const
{
    if (type == NerioValueType::U64Array)
        return packWords(data);
    if (type == NerioValueType::ByteArray) {
        if (data.size() % 8 != 0)
            throw NerioErrorTypeMismatch(std::string("Not implicitly converting ") + getTypeName() +
                                         " which is not a multiple of 8 to U64Array.");
        return packWords(data);
    }
    throw NerioErrorTypeMismatch(refusal(*this, "U64Array"));
}

std::vector<uint8_t> NerioValue::getAsByteArray(size_t maxLen) const
{
    if (type != NerioValueType::ByteArray && type != NerioValueType::U64Array)
        throw NerioErrorTypeMismatch(refusal(*this, "ByteArray"));
    const size_t n = data.size() < maxLen ? data.size() : maxLen;
    return std::vector<uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
}

bool NerioValue::operator==(const NerioValue& other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case NerioValueType::Null:
        return true;
    case NerioValueType::Boolean:
    case NerioValueType::NumberU64:
    case NerioValueType::NumberS64:
        return number == other.number;
    case NerioValueType::NumberDouble: {
        double a;
        double b;
        std::memcpy(&a, &number, sizeof(a));
        std::memcpy(&b, &other.number, sizeof(b));
        return doublesEqual(a, b);
    }
    default:
        return data == other.data;
    }
}

std::vector<uint8_t> NerioValue::getRawBytes() const
{
    switch (type) {
    case NerioValueType::Boolean:
        return std::vector<uint8_t>(1, static_cast<uint8_t>(number != 0));
    case NerioValueType::NumberU64:
    case NerioValueType::NumberS64:
    case NerioValueType::NumberDouble: {
        std::vector<uint8_t> bytes(sizeof(number));
        std::memcpy(bytes.data(), &number, sizeof(number));
        return bytes;
    }
    case NerioValueType::String:
    case NerioValueType::ByteArray:
    case NerioValueType::U64Array:
        return std::vector<uint8_t>(data.begin(), data.end());
    default:
        return std::vector<uint8_t>();
    }
}

std::vector<uint8_t> NerioValue::getRawBytes(size_t maxLen) const
{
    std::vector<uint8_t> bytes = getRawBytes();
    if (bytes.size() > maxLen)
        bytes.resize(maxLen);
    return bytes;
}

std::vector<uint64_t> NerioValue::getRawWords() const
{
    switch (type) {
    case NerioValueType::Boolean:
        return std::vector<uint64_t>(1, number != 0 ? 1 : 0);
    case NerioValueType::NumberU64:
    case NerioValueType::NumberS64:
    case NerioValueType::NumberDouble:
        return std::vector<uint64_t>(1, number);
    case NerioValueType::String:
    case NerioValueType::ByteArray:
    case NerioValueType::U64Array:
        return packWords(data);
    default:
        return std::vector<uint64_t>();
    }
}

bool NerioValue::toBool(bool fallback) const
{
    switch (type) {
    case NerioValueType::Null:
        return false;
    case NerioValueType::Boolean:
    case NerioValueType::NumberU64:
    case NerioValueType::NumberS64:
        return number != 0;
    case NerioValueType::NumberDouble:
        return (number & 0x7FFFFFFFFFFFFFFFull) != 0;
    case NerioValueType::String: {
        bool error = false;
        const bool result = parseBool(data, error);
        return error ? fallback : result;
    }
    case NerioValueType::ByteArray:
    case NerioValueType::U64Array:
        return !data.empty();
    case NerioValueType::Array:
    case NerioValueType::Object:
    case NerioValueType::Message: {
        if (data.size() < sizeof(uint64_t))
            return false;
        uint64_t first;
        std::memcpy(&first, data.data(), sizeof(first));
        switch (first >> 60) {
        case 0x8:
            return (first & 0x00FFFFFFFFFFFFFFull) != 0;
        case 0xA:
        case 0xB:
            return (first & 0x00FFFFFFFFFFFFFFull) != 2;
        default:
            break;
        }
        switch (first >> 56) {
        case 0xE0:
        case 0xE1:
            return (first & 0x0000FFFFFFFFFFFFull) != 3;
        case 0xE2:
            return (first & 0x0000FFFFFFFFFFFFull) != 4;
        default:
            return true;
        }
    }
    default:
        return true;
    }
}

bool NerioValue::isFalseOrEmpty() const
{
    switch (type) {
    case NerioValueType::String:
        return data.empty();
    case NerioValueType::Null:
    case NerioValueType::Boolean:
    case NerioValueType::NumberU64:
    case NerioValueType::NumberS64:
    case NerioValueType::NumberDouble:
    case NerioValueType::ByteArray:
    case NerioValueType::U64Array:
    case NerioValueType::Array:
    case NerioValueType::Object:
    case NerioValueType::Message:
        return !toBool(false);
    default:
        return false;
    }
}

bool NerioValue::isTrueOrNonEmpty() const { return !isFalseOrEmpty(); }

std::string NerioValue::toString() const
{
    char buffer[80];
    switch (type) {
    case NerioValueType::Null:
        return "null";
    case NerioValueType::Boolean:
        return number != 0 ? "true" : "false";
    case NerioValueType::NumberU64:
        std::snprintf(buffer, sizeof(buffer), "0x%" PRIx64, number);
        return buffer;
    case NerioValueType::NumberS64:
        if (static_cast<int64_t>(number) < 0)
            std::snprintf(buffer, sizeof(buffer), "-0x%" PRIx64, 0 - number);
        else
            std::snprintf(buffer, sizeof(buffer), "0x%" PRIx64, number);
        return buffer;
    case NerioValueType::NumberDouble:
        cSnprintf(buffer, sizeof(buffer), "%g", getAsNumberDouble());
        return buffer;
    case NerioValueType::String:
        return data;
    case NerioValueType::ByteArray:
        return bytesToHexString(std::vector<uint8_t>(data.begin(), data.end()), " ", true);
    case NerioValueType::U64Array:
        return wordsToHexString(packWords(data), " ", true);
    case NerioValueType::Array:
    case NerioValueType::Object:
    case NerioValueType::Message: {
        std::ostringstream text;
        u64JsonToJson(static_cast<int>(NerioJsonFormat::Annotated), reinterpret_cast<const uint64_t*>(data.data()),
                      data.size() / sizeof(uint64_t), text);
        return text.str();
    }
    default:
        return std::string();
    }
}

uint64_t NerioValue::getAsU64(uint64_t defaultValue) const
{
    switch (type) {
    case NerioValueType::Null:
        return 0;
    case NerioValueType::Boolean:
    case NerioValueType::NumberU64:
    case NerioValueType::NumberS64:
        return number;
    case NerioValueType::NumberDouble: {
        uint64_t value = 0;
        return roundToU64(getAsNumberDouble(), value) ? value : defaultValue;
    }
    case NerioValueType::String: {
        uint64_t value = 0;
        return parseU64Text(data, value) ? value : defaultValue;
    }
    case NerioValueType::ByteArray:
    case NerioValueType::U64Array: {
        if (data.size() > sizeof(uint64_t))
            return defaultValue;
        uint64_t value = 0;
        if (!data.empty())
            std::memcpy(&value, data.data(), data.size());
        return value;
    }
    default:
        return defaultValue;
    }
}

} // namespace r0main
} // namespace nerio
