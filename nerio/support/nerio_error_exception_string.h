// A Nerio exception with its own message and a context text (data), such as
// the member whose value failed.
#pragma once

#include "nerio/support/nerio_error_exception.h"

#include <string>

namespace nerio {
namespace r0main {

class NerioErrorExceptionString : public NerioErrorException {
public:
    NerioErrorExceptionString(NerioErrorCode code, const std::string& message, const std::string& data = std::string());

    std::string getMessage() const override;
    void setMessage(const std::string& message) override;
    std::string getData() const override;
    const char* getClassName() const override;

    // data = {name:"<name>"} with the name quoted as a JSON string.
    void setMemberName(const std::string& name);

protected:
    std::string message;
    std::string data;
};

} // namespace r0main
} // namespace nerio
