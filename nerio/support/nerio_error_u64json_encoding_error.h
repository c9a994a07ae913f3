// Malformed or truncated U64JSON words (code E_u64json_encoding_error).
#pragma once

#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

class NerioErrorU64JsonEncodingError : public NerioErrorExceptionString {
public:
    explicit NerioErrorU64JsonEncodingError(const std::string& message);

    const char* getClassName() const override;
};

} // namespace r0main
} // namespace nerio
