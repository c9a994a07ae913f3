#include "nerio/codec/nerio_request.h"

#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_response_reader.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/support/nerio_error_code.h"
#include "nerio/support/nerio_internal_error.h"

#include <algorithm>

namespace nerio {
namespace r0main {

NerioRequest::NerioRequest(bool noWait)
    : errorCode(E_no_response_yet),
      expectingResponse(true),
      noWaitFlag(noWait),
      requestId(0xFFFFFFFFFFFFFFFFull)
{
}

NerioRequest::~NerioRequest()
{
    response.reset();
    errorMessage.clear();
    try {
        writer.finish();
    } catch (const NerioInternalError&) {
        // An oversized message cannot be closed; its words go away anyway.
    }
    writer.params.endObject();
}

template <class Method>
void NerioRequest::beginWith(const Method& method, uint64_t instId)
{
    // The old builder is finished before the words are reused.
    writer = NerioU64JsonRequestWriter();
    message.clear();
    writer = NerioU64JsonRequestWriter(message, method, instId);
}

void NerioRequest::begin(const char* method, uint64_t instId) { beginWith(method, instId); }

void NerioRequest::begin(const std::string& method, uint64_t instId) { beginWith(method, instId); }

void NerioRequest::begin(const NerioU64JsonEncodedKey& method, uint64_t instId) { beginWith(method, instId); }

void NerioRequest::beginNotification(const char* method, uint64_t instId)
{
    expectingResponse = false;
    beginWith(method, instId);
}

void NerioRequest::beginNotification(const std::string& method, uint64_t instId)
{
    expectingResponse = false;
    beginWith(method, instId);
}

void NerioRequest::beginNotification(const NerioU64JsonEncodedKey& method, uint64_t instId)
{
    expectingResponse = false;
    beginWith(method, instId);
}

void NerioRequest::setRequestId(uint64_t id)
{
    if (message.size() > 1)
        message.word(1) = id;
    requestId = id;
    writer.setRequestId(id);
}

const uint64_t* NerioRequest::finishMessage()
{
    writer.finish();
    return message.data();
}

void NerioRequest::adoptMessage(std::vector<uint64_t>& words)
{
    // Whatever was being built is closed before it leaves with the swap.
    writer = NerioU64JsonRequestWriter();
    message.swapWords(words);
    if (!message.empty()) {
        writer = NerioU64JsonRequestWriter(&message);
        expectingResponse = !writer.isNotification();
    } else {
        expectingResponse = true;
    }
}

void NerioRequest::setResponse(const uint64_t* msg)
{
    const uint64_t length = u64JsonValueLength(msg);
    std::unique_ptr<uint64_t[]> copy(new uint64_t[static_cast<size_t>(length)]);
    std::copy(msg, msg + length, copy.get());
    response = std::move(copy);
}

void NerioRequest::decodeResponse()
{
    if (!response)
        throw NerioInternalError("NerioRequest::decodeResponse() called without a response");
    const uint64_t* words = response.get();
    NerioU64JsonReader reader(words, words + u64JsonValueLength(words));
    NerioU64JsonReader::ResponseReader decoded = reader.openResponse();
    const int32_t code = decoded.getErrorCode();
    if (code != 0) {
        int32_t errorWord = 0;
        std::string text;
        NerioU64JsonReader data;
        if (decoded.readError(errorWord, text))
            data = decoded.getErrorData();
        errorMessage = std::move(text);
        errorData = data;
        errorDataCopy = data;
        result = NerioU64JsonReader();
        errorCode = code;
        return;
    }
    result = decoded.getResult();
    errorData = NerioU64JsonReader();
    errorDataCopy = NerioU64JsonReader();
    errorMessage.clear();
    errorCode = 0;
}

} // namespace r0main
} // namespace nerio
