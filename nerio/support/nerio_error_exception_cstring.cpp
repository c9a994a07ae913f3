/*
 * Stores only the pointer to the message, so the text must outlive the exception and its copies; a
 * null pointer reads as an empty message.
 */
#include "nerio/support/nerio_error_exception_cstring.h"

namespace nerio {
namespace r0main {

NerioErrorExceptionCString::NerioErrorExceptionCString(NerioErrorCode code, const char* message)
    : NerioErrorException(code), message(message)
{
}

std::string NerioErrorExceptionCString::getMessage() const { return message ? message : ""; }

const char* NerioErrorExceptionCString::getClassName() const { return "NerioErrorExceptionCString"; }

} // namespace r0main
} // namespace nerio
