// A value of the wrong type (code E_type_mismatch unless given).
#pragma once

#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

class NerioErrorTypeMismatch : public NerioErrorExceptionString {
public:
    // A non-empty member name is recorded as the context text.
    explicit NerioErrorTypeMismatch(const std::string& message, const std::string& memberName = std::string(),
                                    NerioErrorCode code = E_type_mismatch);

    const char* getClassName() const override;
};

} // namespace r0main
} // namespace nerio
