/*
 * Combines a fixed code and message with the name of the member, which is stored as the data text
 * even when it is empty.
 */
#include "nerio/support/nerio_error_unknown_member.h"

namespace nerio {
namespace r0main {

namespace {
const char* const kUnknownMemberText = "Unknown object member.";
} // namespace

NerioErrorUnknownMember::NerioErrorUnknownMember(const std::string& memberName)
    : NerioErrorExceptionString(E_unknown_member, kUnknownMemberText)
{
    setMemberName(memberName);
}

const char* NerioErrorUnknownMember::getClassName() const { return "NerioErrorUnknownMember"; }

} // namespace r0main
} // namespace nerio
