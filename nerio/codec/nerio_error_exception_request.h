// A failed outgoing request: its code and message, the response as text
// (data), and a copy of the request so that the call can be shown as
// caller->target.method(params).
#pragma once

#include "nerio/support/nerio_error_exception_string.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioRequest;

class NerioErrorExceptionRequest : public NerioErrorExceptionString {
public:
    // responseText: the response words in the annotated text form, or ""
    // when the request got no response.
    NerioErrorExceptionRequest(NerioErrorCode code, const std::string& message, const std::string& responseText,
                               std::vector<uint64_t> requestWords, const std::string& callerName,
                               const std::string& targetName);
    // The request's error code and message, its response as text and a
    // copy of its message words.
    NerioErrorExceptionRequest(const NerioRequest& request, const std::string& callerName,
                               const std::string& targetName);

    // "(no message)" without request words; otherwise
    // [Notification:]caller->target.method(params without braces). Words
    // that are no request raise E_malformatted_request.
    std::string getCall() const override;
    const char* getClassName() const override;

    const std::vector<uint64_t>& getRequestWords() const { return requestWords; }
    const std::string& getCallerName() const { return callerName; }
    const std::string& getTargetName() const { return targetName; }

private:
    std::vector<uint64_t> requestWords;
    std::string callerName;
    std::string targetName;
};

} // namespace r0main
} // namespace nerio
