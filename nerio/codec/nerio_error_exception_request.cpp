#include "nerio/codec/nerio_error_exception_request.h"

#include "nerio/codec/nerio_request.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_request_header.h"
#include "nerio/codec/u64json_message_text.h"
#include "nerio/codec/u64json_message_words.h"
#include "nerio/support/nerio_error_exception_cstring.h"

namespace nerio {
namespace r0main {

NerioErrorExceptionRequest::NerioErrorExceptionRequest(NerioErrorCode code, const std::string& message,
                                                       const std::string& responseText,
                                                       std::vector<uint64_t> requestWords,
                                                       const std::string& callerName, const std::string& targetName)
    : NerioErrorExceptionString(code, message, responseText),
      requestWords(std::move(requestWords)),
      callerName(callerName),
      targetName(targetName)
{
}

namespace {

std::string responseTextOf(const NerioRequest& request)
{
    return request.hasResponse() ? toJsonText(request.getResponse()) : std::string();
}

std::vector<uint64_t> messageWordsOf(const NerioRequest& request)
{
    const NerioU64JsonWriter& message = request.getMessage();
    return std::vector<uint64_t>(message.data(), message.data() + message.size());
}

} // namespace

NerioErrorExceptionRequest::NerioErrorExceptionRequest(const NerioRequest& request, const std::string& callerName,
                                                       const std::string& targetName)
    : NerioErrorExceptionString(static_cast<NerioErrorCode>(request.getErrorCode()), request.getErrorMessage(),
                                responseTextOf(request)),
      requestWords(messageWordsOf(request)),
      callerName(callerName),
      targetName(targetName)
{
}

std::string NerioErrorExceptionRequest::getCall() const
{
    if (requestWords.empty())
        return "(no message)";
    const uint64_t* begin = requestWords.data();
    const uint64_t* end = begin + requestWords.size();
    NerioU64JsonReader reader(begin, end);
    std::string method = "<invalid>";
    bool notification = false;
    const uint64_t* requestEnd = end;
    try {
        NerioU64JsonReader::RequestHeader header = reader.readRequestHeader();
        method = header.getMethodName();
        notification = header.isNotification();
        requestEnd = header.getEnd();
    } catch (const NerioErrorException&) {
        throw NerioErrorExceptionCString(E_malformatted_request, kNerioMalformedRequestMessage);
    }
    const std::string params = getRequestParamsText(begin, requestEnd);
    std::string call = notification ? "Notification:" : "";
    call += callerName + "->" + targetName + "." + method + "(" + params + ")";
    return call;
}

const char* NerioErrorExceptionRequest::getClassName() const { return "NerioErrorExceptionRequest"; }

} // namespace r0main
} // namespace nerio
