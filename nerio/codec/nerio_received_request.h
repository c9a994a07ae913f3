// A request received for this instance: a reader over its words, its
// decoded header (method name, params, request id) and the response being
// built for it. Handlers take their arguments through the argument
// readers, which answer the caller-facing codes: a missing mandatory
// argument is E_missing_mandatory_argument ("Missing mandatory
// argument."), a value of the wrong kind E_argument_type_mismatch; the
// argument's name is the context of both.
#pragma once

#include "nerio/codec/nerio_u64json_array_reader.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_request_header.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/record_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct NerioU64JsonEncodedKey;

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
    const NerioU64JsonWriter& getResponse() const { return response; }
    // 0 for a notification.
    uint64_t getRequestId() const { return header.isNotification() ? 0 : header.getRequestId(); }
    bool expectsResponse() const { return !header.isNotification(); }
    // The calling instance (the upper half of the request id); 0 for a
    // notification.
    uint64_t getCallerInstId() const { return getRequestId() >> 32; }
    // The params in the annotated one-line form, without braces.
    std::string getParamsText() const;

    // Responses. Each replaces whatever response was started before.
    // An error response; dataJson, when not empty, is JSON text whose value
    // becomes the error data (its syntax errors propagate).
    const uint64_t* setError(int32_t code, const std::string& messageText, const std::string& dataJson);
    // Starts a success response without a result: the handler appends
    // exactly one value and then calls endResponse().
    NerioU64JsonWriter& beginResult();
    // A complete success response with a null result.
    const uint64_t* finishEmptyResult();
    const uint64_t* endResponse();

    // Mandatory arguments.
    void getArg(const NerioU64JsonEncodedKey& key, std::string& out);
    void getArg(const NerioU64JsonEncodedKey& key, uint64_t& out);
    void getArg(const NerioU64JsonEncodedKey& key, std::vector<uint64_t>& out);
    // A ByteArray.
    void getArg(const NerioU64JsonEncodedKey& key, std::vector<uint8_t>& out);
    void getArg(const NerioU64JsonEncodedKey& key, bool& out);
    void getArg(const NerioU64JsonEncodedKey& key, std::map<std::string, NerioValue>& out);
    void getArg(const NerioU64JsonEncodedKey& key, std::vector<EventData>& out);
    void getArg(const NerioU64JsonEncodedKey& key, std::vector<EventStreamInfo>& out);
    void getArg(const NerioU64JsonEncodedKey& key, BreakpointAction& out);
    void getArg(const NerioU64JsonEncodedKey& key, std::vector<TableRecord>& out);
    std::string getStringArg(const NerioU64JsonEncodedKey& key);
    uint64_t getU64Arg(const NerioU64JsonEncodedKey& key);
    bool getBoolArg(const NerioU64JsonEncodedKey& key);

    // Optional arguments: true when given; out is untouched otherwise.
    bool getOptionalArg(const NerioU64JsonEncodedKey& key, std::string& out);
    bool getOptionalArg(const NerioU64JsonEncodedKey& key, uint64_t& out);
    bool getOptionalArg(const NerioU64JsonEncodedKey& key, bool& out);
    bool getOptionalArg(const NerioU64JsonEncodedKey& key, NerioValue& out);
    bool getOptionalArg(const NerioU64JsonEncodedKey& key, std::map<std::string, NerioValue>& out);
    bool getOptionalArg(const NerioU64JsonEncodedKey& key, std::vector<std::string>& out);
    bool getOptionalArg(const NerioU64JsonEncodedKey& key, EventCounterMode& out);
    std::string getOptionalStringArg(const NerioU64JsonEncodedKey& key, const std::string& defaultValue);
    uint64_t getOptionalU64Arg(const NerioU64JsonEncodedKey& key, uint64_t defaultValue);
    bool getOptionalBoolArg(const NerioU64JsonEncodedKey& key, bool defaultValue);

    // A mandatory argument that is an array, for reading element by element.
    NerioU64JsonReader::ArrayReader openArrayArg(const NerioU64JsonEncodedKey& key);
    // The encoded value of an argument inside the message, or null when it
    // is absent or does not fit the message.
    const uint64_t* getArgWords(const NerioU64JsonEncodedKey& key);

private:
    template <class T>
    void readArg(const NerioU64JsonEncodedKey& key, T& out);
    template <class T>
    bool readOptionalArg(const NerioU64JsonEncodedKey& key, T& out);
    void startResponse();

    NerioU64JsonReader reader;
    std::string functionName;
    NerioU64JsonReader::RequestHeader header;
    NerioU64JsonWriter response;
    NerioU64JsonWriter::Container responseContainer;
    const uint64_t* message;
};

} // namespace r0main
} // namespace nerio
