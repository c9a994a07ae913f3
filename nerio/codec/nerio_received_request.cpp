#include "nerio/codec/nerio_received_request.h"

#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/u64json_message_text.h"
#include "nerio/codec/u64json_message_words.h"
#include "nerio/support/nerio_error_exception_cstring.h"
#include "nerio/support/nerio_error_type_mismatch.h"
#include "nerio/support/nerio_error_unknown_member.h"
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

namespace {

const char* const kMissingArgumentText = "Missing mandatory argument.";

NerioU64JsonReader readerOver(const uint64_t* message)
{
    try {
        return NerioU64JsonReader(message);
    } catch (const NerioErrorException&) {
        // A header word without a length is no request either.
        throw NerioErrorExceptionCString(E_malformatted_request, kNerioMalformedRequestMessage);
    }
}

// The response words after the header: request id, caller, error code.
constexpr size_t kResponseCodeWord = 3;
constexpr size_t kResponseFirstValueWord = 4;

} // namespace

NerioReceivedRequest::NerioReceivedRequest(const uint64_t* message) : reader(readerOver(message)), message(message)
{
    decodeHeader();
}

NerioReceivedRequest::~NerioReceivedRequest()
{
    try {
        responseContainer.endResponse();
    } catch (const NerioInternalError&) {
        // A destructor cannot report the size error.
        responseContainer.release();
    }
}

void NerioReceivedRequest::decodeHeader()
{
    try {
        header = reader.readRequestHeader();
    } catch (const NerioErrorException&) {
        throw NerioErrorExceptionCString(E_malformatted_request, kNerioMalformedRequestMessage);
    }
    functionName = header.getMethodName();
    reader.setPos(header.getEnd());
}

std::string NerioReceivedRequest::getParamsText() const
{
    return getRequestParamsText(message, header.getEnd());
}

void NerioReceivedRequest::startResponse()
{
    // A response begun before is discarded, not closed.
    responseContainer.release();
    response.clear();
    responseContainer = response.beginResponse(getCallerInstId());
    responseContainer.setRequestId(getRequestId());
}

const uint64_t* NerioReceivedRequest::setError(int32_t code, const std::string& messageText,
                                               const std::string& dataJson)
{
    startResponse();
    response.word(kResponseCodeWord) = static_cast<uint64_t>(static_cast<int64_t>(code));
    response.truncate(kResponseFirstValueWord);
    response.writeString(messageText);
    if (!dataJson.empty()) {
        const size_t withoutData = response.size();
        try {
            parseJsonTextToU64Json(dataJson, response);
        } catch (...) {
            // The response stays a complete error response without data.
            response.truncate(withoutData);
            responseContainer.endResponse();
            throw;
        }
    }
    return endResponse();
}

NerioU64JsonWriter& NerioReceivedRequest::beginResult()
{
    startResponse();
    response.truncate(kResponseFirstValueWord);
    return response;
}

const uint64_t* NerioReceivedRequest::finishEmptyResult()
{
    startResponse();
    return endResponse();
}

const uint64_t* NerioReceivedRequest::endResponse()
{
    responseContainer.endResponse();
    return response.data();
}

template <class T>
void NerioReceivedRequest::readArg(const NerioU64JsonEncodedKey& key, T& out)
{
    try {
        header.getParams().getMember(key, out);
    } catch (NerioErrorTypeMismatch& error) {
        error.setErrorCode(E_argument_type_mismatch);
        throw;
    } catch (NerioErrorUnknownMember& error) {
        error.setErrorCode(E_missing_mandatory_argument);
        error.setMessage(kMissingArgumentText);
        throw;
    }
}

template <class T>
bool NerioReceivedRequest::readOptionalArg(const NerioU64JsonEncodedKey& key, T& out)
{
    try {
        return header.getParams().findOptionalMember(key, out);
    } catch (NerioErrorTypeMismatch& error) {
        error.setErrorCode(E_argument_type_mismatch);
        throw;
    }
}

void NerioReceivedRequest::getArg(const NerioU64JsonEncodedKey& key, std::string& out) { readArg(key, out); }
void NerioReceivedRequest::getArg(const NerioU64JsonEncodedKey& key, uint64_t& out) { readArg(key, out); }
void NerioReceivedRequest::getArg(const NerioU64JsonEncodedKey& key, std::vector<uint64_t>& out)
{
    readArg(key, out);
}
void NerioReceivedRequest::getArg(const NerioU64JsonEncodedKey& key, std::vector<uint8_t>& out) { readArg(key, out); }
void NerioReceivedRequest::getArg(const NerioU64JsonEncodedKey& key, bool& out) { readArg(key, out); }
void NerioReceivedRequest::getArg(const NerioU64JsonEncodedKey& key, std::map<std::string, NerioValue>& out)
{
    readArg(key, out);
}
void NerioReceivedRequest::getArg(const NerioU64JsonEncodedKey& key, std::vector<EventData>& out)
{
    readArg(key, out);
}
void NerioReceivedRequest::getArg(const NerioU64JsonEncodedKey& key, std::vector<EventStreamInfo>& out)
{
    readArg(key, out);
}
void NerioReceivedRequest::getArg(const NerioU64JsonEncodedKey& key, BreakpointAction& out) { readArg(key, out); }
void NerioReceivedRequest::getArg(const NerioU64JsonEncodedKey& key, std::vector<TableRecord>& out)
{
    readArg(key, out);
}

std::string NerioReceivedRequest::getStringArg(const NerioU64JsonEncodedKey& key)
{
    std::string value;
    readArg(key, value);
    return value;
}

uint64_t NerioReceivedRequest::getU64Arg(const NerioU64JsonEncodedKey& key)
{
    uint64_t value = 0;
    readArg(key, value);
    return value;
}

bool NerioReceivedRequest::getBoolArg(const NerioU64JsonEncodedKey& key)
{
    bool value = false;
    readArg(key, value);
    return value;
}

bool NerioReceivedRequest::getOptionalArg(const NerioU64JsonEncodedKey& key, std::string& out)
{
    return readOptionalArg(key, out);
}
bool NerioReceivedRequest::getOptionalArg(const NerioU64JsonEncodedKey& key, uint64_t& out)
{
    return readOptionalArg(key, out);
}
bool NerioReceivedRequest::getOptionalArg(const NerioU64JsonEncodedKey& key, bool& out)
{
    return readOptionalArg(key, out);
}
bool NerioReceivedRequest::getOptionalArg(const NerioU64JsonEncodedKey& key, NerioValue& out)
{
    return readOptionalArg(key, out);
}
bool NerioReceivedRequest::getOptionalArg(const NerioU64JsonEncodedKey& key, std::map<std::string, NerioValue>& out)
{
    return readOptionalArg(key, out);
}
bool NerioReceivedRequest::getOptionalArg(const NerioU64JsonEncodedKey& key, std::vector<std::string>& out)
{
    return readOptionalArg(key, out);
}
bool NerioReceivedRequest::getOptionalArg(const NerioU64JsonEncodedKey& key, EventCounterMode& out)
{
    return readOptionalArg(key, out);
}

std::string NerioReceivedRequest::getOptionalStringArg(const NerioU64JsonEncodedKey& key,
                                                       const std::string& defaultValue)
{
    std::string value = defaultValue;
    readOptionalArg(key, value);
    return value;
}

uint64_t NerioReceivedRequest::getOptionalU64Arg(const NerioU64JsonEncodedKey& key, uint64_t defaultValue)
{
    uint64_t value = defaultValue;
    readOptionalArg(key, value);
    return value;
}

bool NerioReceivedRequest::getOptionalBoolArg(const NerioU64JsonEncodedKey& key, bool defaultValue)
{
    bool value = defaultValue;
    readOptionalArg(key, value);
    return value;
}

NerioU64JsonReader::ArrayReader NerioReceivedRequest::openArrayArg(const NerioU64JsonEncodedKey& key)
{
    NerioU64JsonReader::ObjectReader& params = header.getParams();
    if (!params.findMember(key)) {
        NerioErrorUnknownMember error(key.toString());
        error.setErrorCode(E_missing_mandatory_argument);
        error.setMessage(kMissingArgumentText);
        throw error;
    }
    try {
        return params.getReader()->openArray();
    } catch (NerioErrorTypeMismatch& error) {
        error.setErrorCode(E_argument_type_mismatch);
        error.setMemberName(key.toString());
        throw;
    }
}

const uint64_t* NerioReceivedRequest::getArgWords(const NerioU64JsonEncodedKey& key)
{
    try {
        NerioU64JsonReader::ObjectReader& params = header.getParams();
        if (!params.findMember(key))
            return nullptr;
        const uint64_t* value = params.getReader()->getPos();
        const uint64_t* end = header.getEnd();
        if (value >= end)
            return nullptr;
        const uint64_t length = u64JsonValueLength(value);
        if (length > static_cast<uint64_t>(end - value))
            return nullptr;
        return value;
    } catch (const NerioErrorException&) {
        return nullptr;
    }
}

} // namespace r0main
} // namespace nerio
