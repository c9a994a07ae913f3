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
#include <vector>

namespace nerio {
namespace r0main {

struct NerioU64JsonEncodedKey;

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

    // Starts the message: header, target instId, method and a params
    // object holding "instId"; arguments follow through getParams().
    void begin(const char* method, uint64_t instId);
    void begin(const std::string& method, uint64_t instId);
    void begin(const NerioU64JsonEncodedKey& method, uint64_t instId);
    // The same for a message sent without waiting for a response.
    void beginNotification(const char* method, uint64_t instId);
    void beginNotification(const std::string& method, uint64_t instId);
    void beginNotification(const NerioU64JsonEncodedKey& method, uint64_t instId);

    // Word 1 of the message; the message is then a request, not a
    // notification.
    void setRequestId(uint64_t id);
    // Closes params and message; returns the message's first word.
    const uint64_t* finishMessage();
    // Exchanges the message words with words (a prepared message, or none)
    // and takes the builder over them.
    void adoptMessage(std::vector<uint64_t>& words);

    // Keeps a copy of the response message at msg.
    void setResponse(const uint64_t* msg);
    // Sets the error code and message, or the result reader, from the
    // response; decoding errors leave the error code unchanged.
    void decodeResponse();

    uint64_t getRequestId() const { return requestId; }
    bool hasMessage() const { return !message.empty(); }
    bool hasResponse() const { return response != nullptr; }
    int32_t getErrorCode() const { return errorCode; }
    const std::string& getErrorMessage() const { return errorMessage; }
    bool expectsResponse() const { return expectingResponse; }
    bool noWait() const { return noWaitFlag; }

    NerioU64JsonRequestWriter& getWriter() { return writer; }
    // The params object of the message being built.
    NerioU64JsonWriter::Container& getParams() { return writer.params; }
    const NerioU64JsonWriter& getMessage() const { return message; }
    // The response copy, or null.
    const uint64_t* getResponse() const { return response.get(); }
    // Over the result of a decoded success response.
    NerioU64JsonReader& getResult() { return result; }
    // Over the error data of a decoded error response; empty without data.
    NerioU64JsonReader& getErrorData() { return errorData; }
    NerioU64JsonReader& getErrorDataCopy() { return errorDataCopy; }

private:
    template <class Method>
    void beginWith(const Method& method, uint64_t instId);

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
