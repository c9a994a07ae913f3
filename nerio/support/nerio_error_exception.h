// Root of the Nerio exception family: every failure inside the library is
// one of these, carrying a NerioErrorCode.
#pragma once

#include "nerio/support/nerio_error_code.h"

#include <exception>
#include <memory>
#include <string>

namespace nerio {
namespace r0main {

class NerioErrorException : public std::exception {
public:
    explicit NerioErrorException(NerioErrorCode code);
    // A copy builds its own what() text on demand.
    NerioErrorException(const NerioErrorException& other);
    NerioErrorException& operator=(const NerioErrorException& other);
    ~NerioErrorException() override;

    // ClassName(errorCode=..., message=..., data=..., call=...), built once.
    const char* what() const noexcept override;
    virtual std::string getMessage() const;
    virtual void setMessage(const std::string& message);
    virtual std::string getData() const;
    virtual std::string getCall() const;
    // Code name, then ": message", " (data=...)", " (call=...)" when present.
    virtual std::string toString() const;
    virtual const char* getClassName() const;

    NerioErrorCode getErrorCode() const { return errorCode; }
    void setErrorCode(NerioErrorCode code) { errorCode = code; }

protected:
    NerioErrorCode errorCode;

private:
    mutable std::unique_ptr<std::string> whatText;
};

} // namespace r0main
} // namespace nerio
