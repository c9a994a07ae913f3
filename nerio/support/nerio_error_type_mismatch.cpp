/*
 * Passes code and message to the base class and adds the member name as data when there is one.
 */
#include "nerio/support/nerio_error_type_mismatch.h"

namespace nerio {
namespace r0main {

NerioErrorTypeMismatch::NerioErrorTypeMismatch(const std::string& message, const std::string& memberName,
                                               NerioErrorCode code)
    : NerioErrorExceptionString(code, message)
{
    // Without this test an empty name would show up as data={name:""}.
    if (!memberName.empty())
        setMemberName(memberName);
}

const char* NerioErrorTypeMismatch::getClassName() const { return "NerioErrorTypeMismatch"; }

} // namespace r0main
} // namespace nerio
