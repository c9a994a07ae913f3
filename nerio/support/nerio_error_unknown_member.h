// An object lacks a member that was required (code E_unknown_member).
#pragma once

#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

class NerioErrorUnknownMember : public NerioErrorExceptionString {
public:
    explicit NerioErrorUnknownMember(const std::string& memberName);

    const char* getClassName() const override;
};

} // namespace r0main
} // namespace nerio
