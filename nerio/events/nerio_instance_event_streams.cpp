// The event stream functions: create, destroy, enable, disable, count,
// trace ranges, state, flush, options and actions, by esId. Streams of
// proxy sources are handed to the proxy functions.
#include "nerio/events/nerio_instance_event.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/events/event_stream.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/breakpoint_action.h"
#include "nerio/records/event_counter_mode.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_number_utils.h"

namespace nerio {
namespace r0main {

namespace {

bool isCallbackName(const std::string& name) { return name.size() >= 3 && name.compare(0, 3, "ec_") == 0; }

} // namespace

EventStream* NerioInstanceEvent::lookUpStream(NerioReceivedRequest& request, uint64_t& esId)
{
    esId = request.getU64Arg(kEsIdKey);
    EventStream* stream = getEventStream(esId);
    if (stream == nullptr)
        throw NerioErrorExceptionString(E_unknown_event_stream_id, "Unknown event stream id");
    return stream;
}

void NerioInstanceEvent::eventStream_create(NerioReceivedRequest& request)
{
    const uint64_t evSrcId = request.getU64Arg(kEvSrcIdKey);
    const uint64_t ecInstId = request.getU64Arg(kEcInstIdKey);
    if (evSrcId >= sources.size() || !sources[static_cast<size_t>(evSrcId)].inUse)
        throw NerioErrorExceptionString(E_unknown_event_source_id, "Unknown event source id");
    EventSourceEntry& entry = sources[static_cast<size_t>(evSrcId)];
    if (entry.isProxy) {
        createProxyEventStream(request, evSrcId);
        return;
    }
    std::vector<std::string> fields;
    if (!request.getOptionalArg(kFieldsKey, fields)) {
        for (const EventSourceFieldInfo& field : entry.info.fields)
            fields.push_back(field.name);
    }
    requestRegistryCallback();

    std::string ecFunc = request.getOptionalStringArg(kEcFuncKey, std::string());
    if (!ecFunc.empty() && !isCallbackName(ecFunc))
        throw NerioErrorExceptionString(E_unsupported_argument_value, "ecFunc must always start with 'ec_'");
    if (ecFunc.empty())
        ecFunc = "ec_" + entry.info.name;
    const bool syncEc = request.getOptionalBoolArg(kSyncEcKey, false);
    const bool counter = request.getOptionalBoolArg(kCounterKey, false);
    const bool disable = request.getOptionalBoolArg(kDisableKey, false);
    std::map<std::string, NerioValue> options;
    const bool hasOptions = request.getOptionalArg(kOptionsKey, options);
    const bool isProxy = request.getOptionalBoolArg(kIsProxyKey, false);
    uint64_t startVal = 0;
    EventCounterMode counterMode;
    if (counter) {
        startVal = request.getOptionalU64Arg(kStartValKey, 0);
        request.getOptionalArg(kCounterModeKey, counterMode);
    }
    // Read before the stream exists, so that a bad value leaves nothing.
    const uint64_t minEsId = request.getOptionalU64Arg(kMinEsIdKey, 0);
    if (minEsId >= kMaxEventStreamId)
        throw NerioErrorExceptionString(E_unsupported_argument_value,
                                        "minEsId must be below " + toDecimalString(kMaxEventStreamId));

    EventStream* stream = nullptr;
    NerioErrorCode code = entry.creator(stream, entry.info, fields);
    if (code != E_ok || stream == nullptr) {
        delete stream;
        throw NerioErrorExceptionString(code != E_ok ? code : E_error_creating_event_stream,
                                        "Failed to create the event stream");
    }
    const uint64_t esId = allocateEventStreamId(minEsId);
    streams[static_cast<size_t>(esId)] = stream;
    stream->setup(instance, &entry, ecInstId, ecFunc, esId, syncEc);
    if (counter)
        stream->setCounter(startVal, counterMode);
    if (isProxy)
        stream->setSInstIdOverride(request.getCallerInstId());

    std::string failure;
    if (hasOptions) {
        std::string errorText;
        code = stream->setOptions(options, true, errorText);
        if (code != E_ok)
            failure = "Error setting options for event '" + entry.info.name + "': " + errorText;
    }
    if (code == E_ok && !disable) {
        code = stream->enable();
        if (code != E_ok)
            failure = "Failed to enable event stream for event '" + entry.info.name + "'";
    }
    if (code != E_ok) {
        releaseStream(esId);
        stream->disableAndDestroy();
        throw NerioErrorExceptionString(code, failure);
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeU64(esId);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceEvent::eventStream_destroy(NerioReceivedRequest& request)
{
    uint64_t esId = 0;
    EventStream* stream = lookUpStream(request, esId);
    if (stream->isProxy()) {
        if (destroyProxyEventStream(request, *stream) != E_ok)
            return;
        // The remote call may have let another request end the stream.
        if (getEventStream(esId) != stream) {
            instance->sendResponse(request, request.finishEmptyResult());
            return;
        }
    }
    if (stream->isEnabled()) {
        const NerioErrorCode code = stream->disable();
        if (code != E_ok)
            throw NerioErrorExceptionString(code, "Failed to disable event stream");
        if (stream->isEnabled())
            stream->disable();
    }
    releaseStream(esId);
    if (stream->inCallback())
        stream->setDestroyAfterCallback();
    else
        delete stream;
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceEvent::eventStream_enable(NerioReceivedRequest& request)
{
    uint64_t esId = 0;
    EventStream* stream = lookUpStream(request, esId);
    if (stream->isProxy()) {
        forwardProxyEventStreamCall("eventStream_enable", request, *stream);
        return;
    }
    if (!stream->isEnabled()) {
        const NerioErrorCode code = stream->enable();
        if (code != E_ok)
            throw NerioErrorExceptionString(code, "Failed to enable event stream");
    }
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceEvent::eventStream_disable(NerioReceivedRequest& request)
{
    uint64_t esId = 0;
    EventStream* stream = lookUpStream(request, esId);
    if (stream->isProxy()) {
        forwardProxyEventStreamCall("eventStream_disable", request, *stream);
        return;
    }
    if (stream->isEnabled()) {
        const NerioErrorCode code = stream->disable();
        if (code != E_ok)
            throw NerioErrorExceptionString(code, "Failed to disable event stream");
    }
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceEvent::eventStream_getCounter(NerioReceivedRequest& request)
{
    uint64_t esId = 0;
    EventStream* stream = lookUpStream(request, esId);
    if (stream->isProxy()) {
        forwardProxyEventStreamCall("eventStream_getCounter", request, *stream);
        return;
    }
    if (!stream->isCounter())
        throw NerioErrorExceptionString(E_not_a_counter, "Not a counter");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeU64(stream->getCounterValue());
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceEvent::eventStream_setTraceRanges(NerioReceivedRequest& request)
{
    uint64_t esId = 0;
    EventStream* stream = lookUpStream(request, esId);
    if (stream->isProxy()) {
        forwardProxyEventStreamCall("eventStream_setTraceRanges", request, *stream);
        return;
    }
    std::vector<uint64_t> ranges;
    request.getArg(kRangesKey, ranges);
    const std::string aspect = request.getStringArg(kAspectKey);
    const NerioErrorCode code = stream->setTraceRanges(aspect, ranges);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Failed to set ranges for the given aspect");
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceEvent::eventStream_getState(NerioReceivedRequest& request)
{
    uint64_t esId = 0;
    EventStream* stream = lookUpStream(request, esId);
    if (stream->isProxy()) {
        forwardProxyEventStreamCall("eventStream_getState", request, *stream);
        return;
    }
    std::map<std::string, NerioValue> state;
    const NerioErrorCode code = stream->getState(state);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Failed to get the current state");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeObject(state);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceEvent::eventStream_flush(NerioReceivedRequest& request)
{
    uint64_t esId = 0;
    EventStream* stream = lookUpStream(request, esId);
    if (stream->isProxy()) {
        forwardProxyEventStreamCall("eventStream_flush", request, *stream);
        return;
    }
    const NerioErrorCode code = stream->flush(request.getRequestId());
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Failed to flush event stream");
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceEvent::eventStream_setOptions(NerioReceivedRequest& request)
{
    uint64_t esId = 0;
    EventStream* stream = lookUpStream(request, esId);
    if (stream->isProxy()) {
        forwardProxyEventStreamCall("eventStream_setOptions", request, *stream);
        return;
    }
    std::map<std::string, NerioValue> options;
    request.getArg(kOptionsKey, options);
    std::string errorText = "Error setting options";
    const NerioErrorCode code = stream->setOptions(options, false, errorText);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, errorText);
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceEvent::eventStream_action(NerioReceivedRequest& request)
{
    uint64_t esId = 0;
    EventStream* stream = lookUpStream(request, esId);
    if (stream->isProxy()) {
        forwardProxyEventStreamCall("eventStream_action", request, *stream);
        return;
    }
    BreakpointAction action;
    request.getArg(kActionKey, action);
    const NerioErrorCode code = stream->action(action);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Error executing action");
    instance->sendResponse(request, request.finishEmptyResult());
}

} // namespace r0main
} // namespace nerio
