// Misuse of the library by in-process code (code E_internal_error).
#pragma once

#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

class NerioInternalError : public NerioErrorExceptionString {
public:
    explicit NerioInternalError(const std::string& message);

    const char* getClassName() const override;
};

} // namespace r0main
} // namespace nerio
