/*
 * Fixes the code to E_json_parse_error and passes the message on; the data text starts empty.
 */
#include "nerio/support/nerio_error_json_parse_error.h"

namespace nerio {
namespace r0main {

NerioErrorJsonParseError::NerioErrorJsonParseError(const std::string& message)
    : NerioErrorExceptionString(E_json_parse_error, message)
{
}

const char* NerioErrorJsonParseError::getClassName() const { return "NerioErrorJsonParseError"; }

} // namespace r0main
} // namespace nerio
