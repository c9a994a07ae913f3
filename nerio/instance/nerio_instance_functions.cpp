// The functions every instance answers and the dispatch of event
// callbacks to their delegates.
#include "nerio/instance/nerio_instance.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_array_reader.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/records/ping_result.h"
#include "nerio/support/nerio_error_exception_string.h"

#include <cstring>

namespace nerio {
namespace r0main {

namespace {

// A peer's ping must not nest deeper than the stack allows nor keep the
// instance busy without end.
constexpr uint64_t kMaxPingRecursion = 64;
constexpr uint64_t kMaxPingCalls = 1000000;

constexpr size_t kCppInterfacePrefixLength = sizeof("instance_getCppInterface") - 1;

bool samePayload(const NerioValue& a, const NerioValue& b)
{
    if (a.getType() != b.getType())
        return false;
    switch (a.getType()) {
    case NerioValueType::Null:
        return true;
    case NerioValueType::Boolean:
    case NerioValueType::NumberU64:
    case NerioValueType::NumberS64:
        return a.getNumber() == b.getNumber();
    case NerioValueType::NumberDouble: {
        double x = 0, y = 0;
        const uint64_t xa = a.getNumber(), yb = b.getNumber();
        std::memcpy(&x, &xa, sizeof x);
        std::memcpy(&y, &yb, sizeof y);
        return !(x < y) && !(x > y);
    }
    default:
        return a.getData() == b.getData();
    }
}

} // namespace

void NerioInstance::instance_getProperties(NerioReceivedRequest& request)
{
    NerioU64JsonWriter& out = request.beginResult();
    out.writeObject(properties);
    sendResponse(request, request.endResponse());
}

void NerioInstance::instance_ping(NerioReceivedRequest& request)
{
    NerioValue payload;
    request.getOptionalArg(kPayloadKey, payload);
    NerioU64JsonWriter& out = request.beginResult();
    out.writeValue(payload);
    sendResponse(request, request.endResponse());
}

void NerioInstance::instance_ping2(NerioReceivedRequest& request)
{
    PingResult result;
    const bool hasPayload = request.getOptionalArg(kPayloadKey, result.payload);
    const uint64_t recursive = request.getOptionalU64Arg(kRecursiveKey, kNone);
    const uint64_t nCalls = request.getOptionalU64Arg(kNCallsKey, kNone);
    const uint64_t seqNr = request.getOptionalU64Arg(kSeqNrKey, kNone);
    result.seqNr = seqNr;
    result.recursive = recursive;

    if (recursive != kNone && recursive != 0) {
        if (recursive > kMaxPingRecursion)
            throw NerioErrorExceptionString(E_unsupported_argument_value,
                                            "recursive must be at most " + std::to_string(kMaxPingRecursion));
        if (nCalls != kNone && nCalls > kMaxPingCalls)
            throw NerioErrorExceptionString(E_unsupported_argument_value,
                                            "nCalls must be at most " + std::to_string(kMaxPingCalls));
        result.numCallsOk = 0;
        const uint64_t calls = recursive == 1 && nCalls != kNone ? nCalls : 1;
        const uint64_t caller = request.getCallerInstId();
        for (uint64_t i = 0; i < calls; ++i) {
            PingResult inner;
            const int32_t code = quietAdapter.instance_ping2(
                caller, inner, hasPayload ? &result.payload : nullptr, recursive > 1 ? recursive - 1 : kNone,
                recursive > 1 ? nCalls : kNone, seqNr != kNone ? i : kNone);
            if (inner.numCallsOk != kNone)
                result.numCallsOk += inner.numCallsOk;
            if (!samePayload(inner.payload, result.payload))
                result.errors.push_back(E_io_error);
            else if (code != E_ok)
                result.errors.push_back(static_cast<uint64_t>(static_cast<uint32_t>(code)));
            else
                ++result.numCallsOk;
        }
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writePingResult(result);
    sendResponse(request, request.endResponse());
}

void NerioInstance::instance_getCppInterface(NerioReceivedRequest& request)
{
    const std::string& method = request.getFunctionName();
    const std::string ifName = method.size() > kCppInterfacePrefixLength ? method.substr(kCppInterfacePrefixLength)
                                                                         : std::string();
    auto it = publishedInterfaces.find(ifName);
    if (it == publishedInterfaces.end()) {
        functionDecoder.sendError(request, E_function_not_supported_by_instance,
                                  "instance does not support this function");
        return;
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeCppInterfacePointer(it->second);
    sendResponse(request, request.endResponse());
}

void NerioInstance::callEventCallbackDelegate(NerioReceivedRequest& request)
{
    auto it = eventCallbacks.find(request.getFunctionName());
    const EventCallbackDelegate delegate = it != eventCallbacks.end() ? it->second : EventCallbackDelegate();
    const uint64_t esId = request.getU64Arg(kEsIdKey);
    NerioEventFields fields;
    request.getArg(kFieldsKey, fields);
    const uint64_t time = request.getU64Arg(kTimeKey);
    const uint64_t sInstId = request.getU64Arg(kSInstIdKey);
    const bool syncEc = request.getOptionalBoolArg(kSyncEcKey, false);
    std::string errorMessage;
    const NerioErrorCode code = delegate(esId, fields, time, sInstId, syncEc, errorMessage);
    if (request.expectsResponse()) {
        if (code != E_ok)
            functionDecoder.sendError(request, code, errorMessage);
        else
            sendResponse(request, request.finishEmptyResult());
    } else if (code != E_ok) {
        log.error("%s returned %s: %s\n", request.getFunctionName().c_str(), nerioErrorCodeName(code),
                  errorMessage.c_str());
    }
}

void NerioInstance::callEventBufferCallbackDelegate(NerioReceivedRequest& request)
{
    auto it = eventBufferCallbacks.find(request.getFunctionName());
    const EventBufferCallbackDelegate delegate =
        it != eventBufferCallbacks.end() ? it->second : EventBufferCallbackDelegate();
    EventBufferCallbackData data;
    data.sInstId = request.getOptionalU64Arg(kSInstIdKey, kNone);
    data.evBufId = request.getU64Arg(kEvBufIdKey);
    data.reason = request.getStringArg(kReasonKey);
    {
        NerioU64JsonReader::ArrayReader events = request.openArrayArg(kEventsKey);
        const uint64_t count = events.getCheckedCount();
        data.events.resize(static_cast<size_t>(count));
        for (NerioEventFields& event : data.events)
            events.getReader()->readStringValueMap(event);
    }
    const NerioErrorCode code = delegate(data);
    if (request.expectsResponse()) {
        if (code != E_ok)
            functionDecoder.sendError(request, code, "Event buffer delegate error.");
        else
            sendResponse(request, request.finishEmptyResult());
    } else if (code != E_ok) {
        log.error("%s returned %s\n", request.getFunctionName().c_str(), nerioErrorCodeName(code));
    }
}

} // namespace r0main
} // namespace nerio
