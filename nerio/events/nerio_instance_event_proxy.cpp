// Event sources that stand for sources of another instance: registering
// and unregistering them, and the streams made through them, which exist
// in the target instance and locally under the same esId.
#include "nerio/events/nerio_instance_event.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/events/nerio_event_stream.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/breakpoint_action.h"
#include "nerio/records/event_counter_mode.h"
#include "nerio/records/event_source_info.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_internal_error.h"
#include "nerio/support/nerio_number_utils.h"

#include <algorithm>

namespace nerio {
namespace r0main {

void NerioInstanceEvent::event_registerProxyEventSource(NerioReceivedRequest& request)
{
    const std::string name = request.getStringArg(kNameKey);
    const uint64_t targetInstId = request.getOptionalU64Arg(kTargetInstIdKey, request.getCallerInstId());
    if (hasEventSource(name))
        throw NerioErrorExceptionString(E_event_source_already_registered,
                                        "Event already registered with instance Id = " +
                                            toDecimalString(ownInstanceId()));
    EventSourceInfo target;
    instance->raisingCallAdapter().event_getEventSource(targetInstId, target, name);
    // The remote call may have let another request register the name.
    if (hasEventSource(name))
        throw NerioErrorExceptionString(E_event_source_already_registered,
                                        "Event already registered with instance Id = " +
                                            toDecimalString(ownInstanceId()));
    EventSourceEntry& entry = addEventSource(name, false);
    entry.isProxy = true;
    entry.proxyTargetInstId = targetInstId;
    entry.proxyTargetEvSrcId = target.evSrcId;
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceEvent::event_unregisterProxyEventSource(NerioReceivedRequest& request)
{
    const std::string name = request.getStringArg(kNameKey);
    auto it = sourceIndexByName.find(name);
    if (it == sourceIndexByName.end())
        throw NerioErrorExceptionString(E_unknown_event_source,
                                        "Event is unknown to instance ID = " + toDecimalString(ownInstanceId()));
    EventSourceEntry& entry = sources[static_cast<size_t>(it->second)];
    if (!entry.isProxy)
        throw NerioErrorExceptionString(E_unknown_event_source, "Event is not registered with instance ID = " +
                                                                    toDecimalString(ownInstanceId()));
    // Each destruction removes its id from the entry: walk a copy.
    const std::vector<uint64_t> esIds = entry.proxyStreamIds;
    int32_t lastCode = E_ok;
    std::string lastMessage;
    for (uint64_t esId : esIds) {
        // Through this instance itself: the local proxy stream and its
        // stream in the target go together.
        try {
            instance->raisingCallAdapter().eventStream_destroy(ownInstanceId(), esId);
        } catch (const NerioErrorException& error) {
            lastCode = error.getErrorCode();
            lastMessage = error.getMessage();
        }
    }
    if (hasEventSource(name))
        deleteEventSource(name);
    if (lastCode != E_ok)
        throw NerioErrorExceptionString(static_cast<NerioErrorCode>(lastCode), lastMessage);
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceEvent::createProxyEventStream(NerioReceivedRequest& request, uint64_t evSrcId)
{
    EventSourceEntry* entry = getEventSourceEntry(evSrcId);
    if (entry == nullptr || !entry->inUse)
        throw NerioErrorExceptionString(E_unknown_event_source_id, "Unknown event source id");
    if (!entry->isProxy)
        throw NerioErrorExceptionString(E_unknown_event_source_id, "Not a proxy event");
    const uint64_t ecInstId = request.getU64Arg(kEcInstIdKey);
    std::vector<std::string> fields;
    const bool hasFields = request.getOptionalArg(kFieldsKey, fields);
    const std::string ecFunc = request.getOptionalStringArg(kEcFuncKey, std::string());
    const bool syncEc = request.getOptionalBoolArg(kSyncEcKey, false);
    const bool counter = request.getOptionalBoolArg(kCounterKey, false);
    const bool disable = request.getOptionalBoolArg(kDisableKey, false);
    const uint64_t startVal = request.getOptionalU64Arg(kStartValKey, 0);
    EventCounterMode counterMode;
    const bool hasCounterMode = request.getOptionalArg(kCounterModeKey, counterMode);
    std::map<std::string, NerioValue> options;
    const bool hasOptions = request.getOptionalArg(kOptionsKey, options);
    uint64_t minEsId = request.getOptionalU64Arg(kMinEsIdKey, 0);
    if (minEsId >= kMaxEventStreamId)
        throw NerioErrorExceptionString(E_unsupported_argument_value,
                                        "minEsId must be below " + toDecimalString(kMaxEventStreamId));
    // The id must be free here as well as in the target.
    minEsId = std::max<uint64_t>(minEsId, streams.size());

    const uint64_t targetInstId = entry->proxyTargetInstId;
    uint64_t esId = kNone;
    instance->raisingCallAdapter().eventStream_create(targetInstId, esId, entry->proxyTargetEvSrcId, ecInstId,
                                                       hasFields ? &fields : nullptr, ecFunc, counter, startVal,
                                                       hasCounterMode ? &counterMode : nullptr, disable, false,
                                                       syncEc, hasOptions ? &options : nullptr, minEsId, true);
    // The table may have grown during the call; the slot must be free.
    if (esId < minEsId || esId >= kMaxEventStreamId || getEventStream(esId) != nullptr) {
        instance->quietCallAdapter().eventStream_destroy(targetInstId, esId);
        throw NerioErrorExceptionString(E_internal_error,
                                        "Error: Target event stream Id is less than the minimum requested");
    }
    entry->proxyStreamIds.push_back(esId);
    NerioEventStream* stream = new NerioEventStream(nullptr);
    stream->setProxy(true);
    stream->setup(instance, entry, ecInstId, ecFunc, esId, syncEc);
    // An id below the table size may sit in the free list.
    auto listed = std::find(freeStreamIds.begin(), freeStreamIds.end(), esId);
    if (listed != freeStreamIds.end())
        freeStreamIds.erase(listed);
    placeStream(esId, stream);
    NerioU64JsonWriter& out = request.beginResult();
    out.writeU64(esId);
    instance->sendResponse(request, request.endResponse());
}

NerioErrorCode NerioInstanceEvent::destroyProxyEventStream(NerioReceivedRequest& request, EventStream& stream)
{
    EventSourceEntry* entry = stream.getSource();
    try {
        instance->raisingCallAdapter().eventStream_destroy(entry->proxyTargetInstId, stream.getEsId());
    } catch (const NerioErrorException& error) {
        instance->getFunctionDecoder().sendError(request, error.getErrorCode(), error.getMessage());
        return error.getErrorCode();
    }
    std::vector<uint64_t>& ids = entry->proxyStreamIds;
    ids.erase(std::remove(ids.begin(), ids.end(), stream.getEsId()), ids.end());
    return E_ok;
}

const EventSourceEntry& NerioInstanceEvent::getProxyTarget(EventStream& stream)
{
    if (!stream.isProxy())
        throw NerioInternalError("Internal Error: Not a proxy event source. Call IsProxyForOtherInstance() function "
                                 "before calling this.");
    const std::string& name = stream.getSource()->info.name;
    auto it = sourceIndexByName.find(name);
    if (it == sourceIndexByName.end())
        throw NerioInternalError("Internal Error: Event stream has unknown event source name in this Nerio instance. "
                                 "Nerio instance = " +
                                 (instance != nullptr ? instance->instanceName() : std::string()) +
                                 " Event name = " + name);
    return sources[static_cast<size_t>(it->second)];
}

void NerioInstanceEvent::forwardProxyEventStreamCall(const std::string& function, NerioReceivedRequest& request,
                                                     EventStream& stream)
{
    const uint64_t target = getProxyTarget(stream).proxyTargetInstId;
    const uint64_t esId = stream.getEsId();
    NerioCallAdapter& adapter = instance->raisingCallAdapter();
    if (function == "eventStream_getCounter") {
        uint64_t value = 0;
        adapter.eventStream_getCounter(target, value, esId);
        NerioU64JsonWriter& out = request.beginResult();
        out.writeU64(value);
        instance->sendResponse(request, request.endResponse());
        return;
    }
    if (function == "eventStream_getState") {
        std::map<std::string, NerioValue> state;
        adapter.eventStream_getState(target, esId, state);
        NerioU64JsonWriter& out = request.beginResult();
        out.writeObject(state);
        instance->sendResponse(request, request.endResponse());
        return;
    }
    if (function == "eventStream_enable") {
        adapter.eventStream_enable(target, esId);
    } else if (function == "eventStream_disable") {
        adapter.eventStream_disable(target, esId);
    } else if (function == "eventStream_flush") {
        adapter.eventStream_flush(target, esId);
    } else if (function == "eventStream_setOptions") {
        std::map<std::string, NerioValue> options;
        request.getArg(kOptionsKey, options);
        adapter.eventStream_setOptions(target, esId, options);
    } else if (function == "eventStream_setTraceRanges") {
        std::vector<uint64_t> ranges;
        request.getArg(kRangesKey, ranges);
        const std::string aspect = request.getStringArg(kAspectKey);
        adapter.eventStream_setTraceRanges(target, esId, ranges, aspect);
    } else if (function == "eventStream_action") {
        BreakpointAction action;
        request.getArg(kActionKey, action);
        adapter.eventStream_action(target, esId, action);
    } else {
        throw NerioInternalError("forwardProxyEventStreamCall(" + function + "): not a stream function");
    }
    instance->sendResponse(request, request.finishEmptyResult());
}

} // namespace r0main
} // namespace nerio
