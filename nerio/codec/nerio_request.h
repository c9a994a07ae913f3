// An outgoing request and, once it arrives, its response: the message
// words and their builder, the response copy and readers over its result
// or error data, and the decoded error code and message.
#pragma once

#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace nerio {
namespace r0main {

class NerioRequest {
public:
    // Empty message, no response yet (E_no_response_yet), expecting a
    // response, no request id (all ones).
    explicit NerioRequest(bool noWait = false);
    // Frees the response copy, finishes a request still being built and
    // frees the message words.
    ~NerioRequest();
    // The builder points into this object's own words.
    NerioRequest(const NerioRequest&) = delete;
    NerioRequest& operator=(const NerioRequest&) = delete;

    uint64_t getRequestId() const { return requestId; }
    bool hasMessage() const { return !message.empty(); }
    bool hasResponse() const { return response != nullptr; }
    int32_t getErrorCode() const { return errorCode; }
    bool expectsResponse() const { return expectingResponse; }
    bool noWait() const { return noWaitFlag; }

private:
    std::unique_ptr<uint64_t[]> response;
    NerioU64JsonReader result;
    NerioU64JsonReader errorData;
    NerioU64JsonReader errorDataCopy;
    NerioU64JsonWriter message;
    NerioU64JsonRequestWriter writer;
    int32_t errorCode;
    std::string errorMessage;
    bool expectingResponse;
    bool noWaitFlag;
    uint64_t requestId;
};

} // namespace r0main
} // namespace nerio
