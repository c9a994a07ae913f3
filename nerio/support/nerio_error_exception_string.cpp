/*
 * Holds its own copies of message and data, which the inherited what() and toString() read through
 * the getters.
 */
#include "nerio/support/nerio_error_exception_string.h"

#include "nerio/support/nerio_json_string.h"

namespace nerio {
namespace r0main {

NerioErrorExceptionString::NerioErrorExceptionString(NerioErrorCode code, const std::string& message,
                                                     const std::string& data)
    : NerioErrorException(code), message(message), data(data)
{
}

std::string NerioErrorExceptionString::getMessage() const { return message; }

void NerioErrorExceptionString::setMessage(const std::string& text) { message = text; }

std::string NerioErrorExceptionString::getData() const { return data; }

const char* NerioErrorExceptionString::getClassName() const { return "NerioErrorExceptionString"; }

void NerioErrorExceptionString::setMemberName(const std::string& name)
{
    // Replaces the whole data text, including one given to the constructor. The name pc gives
    // {name:"pc"}; quotes and control characters inside a name are escaped.
    data = "{name:" + jsonQuoteString(name, true) + "}";
}

} // namespace r0main
} // namespace nerio
