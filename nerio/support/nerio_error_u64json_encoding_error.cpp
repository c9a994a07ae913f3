/*
 * Fixes the code to E_u64json_encoding_error and passes the message on; the class name given here
 * opens the what() text.
 */
#include "nerio/support/nerio_error_u64json_encoding_error.h"

namespace nerio {
namespace r0main {

NerioErrorU64JsonEncodingError::NerioErrorU64JsonEncodingError(const std::string& message)
    : NerioErrorExceptionString(E_u64json_encoding_error, message)
{
}

const char* NerioErrorU64JsonEncodingError::getClassName() const { return "NerioErrorU64JsonEncodingError"; }

} // namespace r0main
} // namespace nerio
