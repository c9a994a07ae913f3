/*
 * Adds the failed call to an error, as caller, target, method and parameters. The request is kept
 * as its encoded words and decoded only when getCall() is asked for, so creating the exception
 * does no decoding. The what() and toString() of the base class reach this text through the
 * virtual getter.
 */
#include "nerio/support/nerio_error_exception_request.h"

#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_request_header.h"
#include "nerio/codec/u64json_message_words.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/support/nerio_error_exception_cstring.h"

#include <sstream>

namespace nerio {
namespace r0main {

// The words are taken by value and moved into the object, so the text can still be built after the
// caller's buffer is gone.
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

std::string NerioErrorExceptionRequest::getCall() const
{
    if (requestWords.empty())
        return "(no message)";
    NerioU64JsonReader reader(requestWords.data(), requestWords.data() + requestWords.size());
    std::string method = "<invalid>";
    bool notification = false;
    const uint64_t* paramsBegin = nullptr;
    const uint64_t* paramsEnd = nullptr;
    try {
        NerioU64JsonReader::RequestHeader header = reader.readRequestHeader();
        method = header.getMethodName();
        notification = header.isNotification();
        // Starts two words ahead of the first parameter, so the range handed to the converter also
        // takes in the words that precede the members.
        paramsBegin = header.getParams().getFirst() - 2;
        paramsEnd = header.getParams().getEnd();
    } catch (const NerioErrorException&) {
        // Any Nerio error while reading the header becomes E_malformatted_request. what() then
        // leaves the call out, while toString() lets the exception through.
        throw NerioErrorExceptionCString(E_malformatted_request, kNerioMalformedRequestMessage);
    }
    std::ostringstream paramsText;
    u64JsonToJson(static_cast<int>(NerioJsonFormat::Annotated), paramsBegin,
                  static_cast<uint64_t>(paramsEnd - paramsBegin), paramsText);
    std::string params = paramsText.str();
    // Cuts the first and last character, the enclosing pair around the parameters, since the call
    // text supplies its own parentheses: {x} becomes x. A text shorter than two characters gives
    // an empty list.
    if (params.size() >= 2)
        params = params.substr(1, params.size() - 2);
    else
        params.clear();
    std::string call = notification ? "Notification:" : "";
    call += callerName + "->" + targetName + "." + method + "(" + params + ")";
    return call;
}

const char* NerioErrorExceptionRequest::getClassName() const { return "NerioErrorExceptionRequest"; }

} // namespace r0main
} // namespace nerio
