// enableEvent and disableEvent: event specs resolved against the event
// sources of every instance, one stream and one callback function per
// selected source.
#include "nerio/instance/nerio_instance.h"

#include "nerio/codec/nerio_log.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/u64json_message_text.h"
#include "nerio/instance/event_selection.h"
#include "nerio/instance/nerio_event_callback_description.h"
#include "nerio/instance/nerio_instance_filter.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/event_stream_info.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_number_utils.h"
#include "nerio/support/nerio_string_utils.h"

#include <cstdio>
#include <exception>

namespace nerio {
namespace r0main {

namespace {

const char* const kEnabledEventDescription = "Callback used for all events which are enabled through enableEvent().";
const char* const kSimPhasePrefix = "NERIO_SIM_PHASE_";

void printLines(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

std::vector<EventSourceInfo> NerioInstance::getEventSourcesOfInstances(const std::string& instancePattern)
{
    getInstanceInfo(0);
    const std::vector<InstanceInfo> selected = filterInstancesByPattern(knownInstances, instancePattern);
    std::vector<EventSourceInfo> sources;
    for (const InstanceInfo& info : selected) {
        std::vector<EventSourceInfo> list;
        try {
            if (quietAdapter.event_getEventSources(info.instId, list) != E_ok)
                continue;
        } catch (const NerioErrorException&) {
            continue; // an answer that does not decode counts as none
        }
        for (EventSourceInfo& source : list) {
            source.instanceInfo = info;
            sources.push_back(std::move(source));
        }
    }
    return sources;
}

void NerioInstance::expandEventSpec(std::vector<EventStreamInfo>& records, uint64_t selectedInstId,
                                    const std::string& instancePattern)
{
    const std::vector<EventSourceInfo> sources = getEventSourcesOfInstances(instancePattern);
    expandEventSpecRecords(records, sources, selectedInstId);
}

void NerioInstance::parseEventSpec(const std::string& spec, std::vector<EventStreamInfo>& output,
                                   uint64_t selectedInstId)
{
    output = parseEventSpecItems(spec, selectedInstId);
    expandEventSpec(output, selectedInstId, "all");
}

std::vector<EventStreamInfo> NerioInstance::resolveEventSpec(const std::string& spec, uint64_t selectedInstId)
{
    std::vector<EventStreamInfo> streams;
    parseEventSpec(spec, streams, selectedInstId);
    return streams;
}

std::string NerioInstance::makeUniqueFunctionName(const std::string& name) const
{
    if (!functionDecoder.hasFunction(name))
        return name;
    for (uint64_t n = 0;; ++n) {
        const std::string candidate = name + toDecimalString(n);
        if (!functionDecoder.hasFunction(candidate))
            return candidate;
    }
}

void NerioInstance::enableEvent(const std::string& spec, EnabledEventCallback callback, bool syncEc)
{
    std::vector<EventStreamInfo> streams;
    parseEventSpec(spec, streams, 0);
    if (streams.empty())
        throw NerioErrorExceptionString(E_unknown_event_source,
                                        "The event spec '" + spec + "' did not match any event source.");
    for (EventStreamInfo& stream : streams) {
        const std::string name = makeUniqueFunctionName("ec_i" + toDecimalString(stream.sInstId) + stream.evSrcName);
        registerFunction(this, name, &NerioInstance::callEnabledEventCallback,
                         eventCallbackDescription(kEnabledEventDescription), "NerioInstance");
        stream.ecFunc = name;
        stream.syncEc = stream.syncEc || syncEc;
        const uint64_t ecInstId = stream.ecInstId != kNone ? stream.ecInstId : instanceId();
        raisingAdapter.eventStream_create(stream.sInstId, stream.esId, stream.evSrcId, ecInstId,
                                          stream.hasFields ? &stream.fields : nullptr, name, stream.counter,
                                          stream.startVal, stream.hasCounterMode ? &stream.counterMode : nullptr,
                                          stream.disable, false, stream.syncEc,
                                          stream.options.empty() ? nullptr : &stream.options, 0, false);
        EnabledEventCallback callable = callback;
        if (startsWith(stream.evSrcName, kSimPhasePrefix)) {
            // Phase events announce that the set of instances changes.
            callable = [this, callback](const EventStreamInfo& esInfo, NerioReceivedRequest& request) {
                clearInstanceCache();
                if (callback)
                    callback(esInfo, request);
            };
        }
        enabledEvents[name] = EnabledEvent{stream, callable};
    }
}

void NerioInstance::disableEvent(const std::string& spec)
{
    const std::vector<EventStreamInfo> streams = resolveEventSpec(spec, 0);
    std::vector<std::string> handled;
    for (const EventStreamInfo& target : streams) {
        for (const auto& entry : enabledEvents) {
            const EventStreamInfo& esInfo = entry.second.esInfo;
            if (esInfo.sInstId != target.sInstId || esInfo.evSrcId != target.evSrcId)
                continue;
            raisingAdapter.eventStream_destroy(esInfo.sInstId, esInfo.esId);
            unregisterEventCallback(entry.first);
            handled.push_back(entry.first);
        }
    }
    for (const std::string& name : handled)
        enabledEvents.erase(name);
}

void NerioInstance::callEnabledEventCallback(NerioReceivedRequest& request)
{
    auto it = enabledEvents.find(request.getFunctionName());
    if (it == enabledEvents.end())
        throw NerioErrorExceptionString(E_function_not_supported_by_instance,
                                        "No enabled event for '" + request.getFunctionName() + "'");
    // Copies: the callback may disable its own event.
    const EventStreamInfo esInfo = it->second.esInfo;
    const EnabledEventCallback callback = it->second.callback;
    try {
        if (callback)
            callback(esInfo, request);
    } catch (const std::exception& error) {
        printLines("Exception caught in event callback for " + esInfo.sourceInfo.instanceInfo.instName + "." +
                   esInfo.evSrcName + ": " + error.what() + "\n" + "Call was: " + toJsonText(request.getMessage()) +
                   "\n");
        if (request.expectsResponse())
            throw;
        return;
    }
    if (!request.expectsResponse())
        return;
    const uint64_t* words = request.getResponse().size() < 1 ? request.finishEmptyResult() : request.getResponseWords();
    sendResponse(request, words);
}

} // namespace r0main
} // namespace nerio
