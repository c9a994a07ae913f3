// A request received for this instance: a reader over its words, its
// decoded header (method name, params, request id) and the response being
// built for it.
#pragma once

#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_request_header.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

class NerioReceivedRequest {
public:
    // Decodes the header at once; words that are no request raise
    // E_malformatted_request (NerioErrorExceptionCString).
    explicit NerioReceivedRequest(const uint64_t* message);
    // Closes a response that is still open.
    ~NerioReceivedRequest();
    // The header and its params refer to this object's own reader.
    NerioReceivedRequest(const NerioReceivedRequest&) = delete;
    NerioReceivedRequest& operator=(const NerioReceivedRequest&) = delete;

    // Reads the header; the reader is left at the end of the message.
    void decodeHeader();

    const std::string& getFunctionName() const { return functionName; }
    NerioU64JsonReader::RequestHeader& getHeader() { return header; }
    const uint64_t* getMessage() const { return message; }
    const uint64_t* getResponseWords() const { return response.data(); }
    bool hasResponseWords() const { return !response.empty(); }
    // 0 for a notification.
    uint64_t getRequestId() const { return header.isNotification() ? 0 : header.getRequestId(); }
    bool expectsResponse() const { return !header.isNotification(); }

private:
    NerioU64JsonReader reader;
    std::string functionName;
    NerioU64JsonReader::RequestHeader header;
    NerioU64JsonWriter response;
    NerioU64JsonWriter::Container responseContainer;
    const uint64_t* message;
};

} // namespace r0main
} // namespace nerio
