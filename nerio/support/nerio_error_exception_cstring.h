// A Nerio exception whose message is a literal the object does not own.
#pragma once

#include "nerio/support/nerio_error_exception.h"

namespace nerio {
namespace r0main {

class NerioErrorExceptionCString : public NerioErrorException {
public:
    NerioErrorExceptionCString(NerioErrorCode code, const char* message);

    std::string getMessage() const override;
    const char* getClassName() const override;

private:
    const char* message;
};

} // namespace r0main
} // namespace nerio
