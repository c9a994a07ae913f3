/*
 * Fixes the code to E_internal_error and passes the message on, with no data text.
 */
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

NerioInternalError::NerioInternalError(const std::string& message)
    : NerioErrorExceptionString(E_internal_error, message)
{
}

const char* NerioInternalError::getClassName() const { return "NerioInternalError"; }

} // namespace r0main
} // namespace nerio
