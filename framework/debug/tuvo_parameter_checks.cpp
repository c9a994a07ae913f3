#include "framework/debug/tuvo_parameter_checks.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "framework/tuvo.h"
#include "framework/tuvo_text.h"
#include "host/bool_text.h"

namespace {

std::atomic<bool> rangeChecksDisabled(false);

const uint32_t codeTypeMismatch = 7;
const uint32_t codeOutOfRange = 8;
const uint32_t codeInvalidValue = 9;
const uint32_t codeUnknownType = 11;

bool refuse(const eslapi::TUVOParameterInfo_t& description, eslapi::TUVOFactoryErrorMessage_t* error, uint32_t code,
            const char* message)
{
    if (error != nullptr) {
        error->errorCode = code;
        error->parameterId = description.id;
        ke::copyTUVOText(error->message, sizeof error->message, message);
        error->reported = 1;
    }
    return false;
}

// Unsigned with automatic base; white space and a sign in front are taken,
// a minus negates modulo 2^64. The whole text must be read, without
// overflow; the empty text is 0.
bool integerFromText(const char* text, uint64_t& out)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno == ERANGE || end == nullptr || *end != 0)
        return false;
    out = value;
    return true;
}

} // namespace

bool isInParameterRange(uint64_t value, int64_t minimum, int64_t maximum)
{
    if (rangeChecksDisabled.load(std::memory_order_relaxed))
        return true;
    if (maximum == INT64_MAX || minimum == INT64_MIN)
        return true;
    if (maximum == -1 && minimum == 0)
        return true;
    if (maximum < minimum)
        return static_cast<uint64_t>(minimum) <= value && value <= static_cast<uint64_t>(maximum);
    const int64_t v = static_cast<int64_t>(value);
    return minimum <= v && v <= maximum;
}

void disableParameterRangeChecks()
{
    rangeChecksDisabled.store(true);
}

bool validateParameterText(const eslapi::TUVOParameterInfo_t& description, const char* text,
                           eslapi::TUVOFactoryErrorMessage_t* error)
{
    if (text == nullptr)
        text = "";
    switch (description.dataType) {
    case eslapi::TUVO_PARAM_STRING:
        if (std::strlen(text) < sizeof description.defaultText)
            return true;
        return refuse(description, error, codeInvalidValue, "string value length exceeds maximum");
    case eslapi::TUVO_PARAM_BOOL: {
        bool bad = false;
        ke::stringToBool(text, &bad);
        return !bad || refuse(description, error, codeInvalidValue, "invalid boolean value");
    }
    case eslapi::TUVO_PARAM_INT: {
        uint64_t value = 0;
        if (!integerFromText(text, value))
            return refuse(description, error, codeInvalidValue, "invalid integer value");
        if (!isInParameterRange(value, description.minValue, description.maxValue))
            return refuse(description, error, codeOutOfRange, "value is out of range");
        return true;
    }
    default:
        return refuse(description, error, codeUnknownType, "unknown parameter type");
    }
}

bool validateParameterValue(const eslapi::TUVOParameterInfo_t& description,
                            const eslapi::TUVOParameterValue_t& value, eslapi::TUVOFactoryErrorMessage_t* error)
{
    if (value.dataType != description.dataType)
        return refuse(description, error, codeTypeMismatch, "type mispatch");
    switch (description.dataType) {
    case eslapi::TUVO_PARAM_STRING:
    case eslapi::TUVO_PARAM_BOOL:
        return true;
    case eslapi::TUVO_PARAM_INT:
        if (isInParameterRange(static_cast<uint64_t>(value.integerValue), description.minValue,
                               description.maxValue))
            return true;
        return refuse(description, error, codeOutOfRange, "value is out of range");
    default:
        return refuse(description, error, codeUnknownType, "unknown parameter type");
    }
}

eslapi::TUVOReturn_t parameterValueFromText(eslapi::TUVOParameterValue_t& value, const std::string& text)
{
    switch (value.dataType) {
    case eslapi::TUVO_PARAM_STRING:
        if (text.size() >= sizeof value.stringValue)
            return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
        ke::copyTUVOText(value.stringValue, sizeof value.stringValue, text);
        return eslapi::TUVO_STATUS_OK;
    case eslapi::TUVO_PARAM_BOOL: {
        bool bad = false;
        const bool b = ke::stringToBool(text, &bad);
        if (bad)
            return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
        value.integerValue = b ? 1 : 0;
        return eslapi::TUVO_STATUS_OK;
    }
    case eslapi::TUVO_PARAM_INT: {
        uint64_t number = 0;
        // An embedded zero byte would end the C text early: refuse it.
        if (text.find('\0') != std::string::npos || !integerFromText(text.c_str(), number))
            return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
        value.integerValue = static_cast<int64_t>(number);
        return eslapi::TUVO_STATUS_OK;
    }
    default:
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    }
}

eslapi::TUVOReturn_t parameterValueToText(const eslapi::TUVOParameterValue_t& value, std::string& text)
{
    switch (value.dataType) {
    case eslapi::TUVO_PARAM_STRING:
        text.assign(value.stringValue, strnlen(value.stringValue, sizeof value.stringValue));
        return eslapi::TUVO_STATUS_OK;
    case eslapi::TUVO_PARAM_BOOL:
        text = ke::boolToString(value.integerValue != 0);
        return eslapi::TUVO_STATUS_OK;
    case eslapi::TUVO_PARAM_INT:
        text = std::to_string(value.integerValue);
        return eslapi::TUVO_STATUS_OK;
    default:
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    }
}

eslapi::TUVOReturn_t getLastErrorText(eslapi::TUVO* object, std::string& text)
{
    const uint32_t size = 16384;
    std::vector<char> buffer;
    try {
        buffer.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return eslapi::TUVO_STATUS_OUT_OF_MEMORY;
    }
    uint32_t length = 0;
    const eslapi::TUVOReturn_t result = object->TUVOXfaceGetError(size, &length, buffer.data());
    if (result != eslapi::TUVO_STATUS_OK)
        return result;
    buffer[length < size ? length : size - 1] = 0;
    text = buffer.data();
    return eslapi::TUVO_STATUS_OK;
}
