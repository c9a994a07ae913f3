// A syntax error in JSON text (code E_json_parse_error).
#pragma once

#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

class NerioErrorJsonParseError : public NerioErrorExceptionString {
public:
    explicit NerioErrorJsonParseError(const std::string& message);

    const char* getClassName() const override;
};

} // namespace r0main
} // namespace nerio
