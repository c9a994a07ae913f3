// The add-on itself: attachment, the source table, the stream table, the
// source listing functions, the registry callback and the teardown.
#include "nerio/events/nerio_instance_event.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/events/event_buffer.h"
#include "nerio/events/event_function_descriptions.h"
#include "nerio/events/event_stream.h"
#include "nerio/instance/nerio_event_callback_description.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_internal_error.h"

#include <algorithm>

namespace nerio {
namespace r0main {

namespace {

const char* const kClassName = "NerioInstanceEvent";
const char* const kUnattachedName = "unattached NerioInstanceEvent";

using Handler = void (NerioInstanceEvent::*)(NerioReceivedRequest&);

} // namespace

NerioInstanceEvent::NerioInstanceEvent(NerioInstance* owner) : log(kUnattachedName)
{
    if (owner != nullptr)
        attach(owner);
}

NerioInstanceEvent::~NerioInstanceEvent()
{
    // Buffers first: their streams may live in this instance's own table.
    // Streams in other instances can be told only while registered.
    const bool reachable = instance != nullptr && instance->isRegistered();
    for (size_t id = 0; id < buffers.size(); ++id) {
        EventBuffer* buffer = buffers[id];
        if (buffer == nullptr)
            continue;
        // The slot is emptied first, so a lookup made while the buffer goes away finds nothing.
        buffers[id] = nullptr;
        if (!reachable)
            buffer->forgetSourceStreams();
        // A buffer inside sendEventBuffer is still used by that call, which deletes it once it has
        // taken its storage back.
        if (buffer->isSending())
            buffer->setDestroyAfterSend();
        else
            delete buffer;
    }
    // The reference lets the slot be cleared before disableAndDestroy, which may delete the stream
    // at once.
    for (EventStream*& stream : streams) {
        EventStream* ending = stream;
        stream = nullptr;
        if (ending != nullptr)
            ending->disableAndDestroy();
    }
    // Nothing may reach the handlers of an add-on that is gone.
    if (instance != nullptr) {
        for (const EventFunctionDescription* d = kEventFunctionDescriptions; d->name != nullptr; ++d)
            instance->unregisterFunction(d->name);
        instance->unregisterFunction("ec_eventBuffer");
        // Another add-on may have taken this place in the instance; it is left there.
        if (instance->getEventAddOn() == this)
            instance->setEventAddOn(nullptr);
    }
}

void NerioInstanceEvent::attach(NerioInstance* owner)
{
    // Set before registerFunctions, which registers through this pointer.
    instance = owner;
    log.setName(owner->getLog().getName());
    log.setInstanceIdToNameFunction(owner->getLog().getInstanceIdToNameFunction());
    registerFunctions();
}

void NerioInstanceEvent::registerFunctions()
{
    // Paired by position with kEventFunctionDescriptions: entry i handles the i-th description.
    // Adding, removing or moving a function means changing both tables alike, otherwise a name
    // calls the wrong handler or the index runs past the end.
    static const Handler handlers[] = {
        &NerioInstanceEvent::event_getEventSources,
        &NerioInstanceEvent::event_getEventSource,
        &NerioInstanceEvent::event_registerProxyEventSource,
        &NerioInstanceEvent::event_unregisterProxyEventSource,
        &NerioInstanceEvent::eventStream_create,
        &NerioInstanceEvent::eventStream_destroy,
        &NerioInstanceEvent::eventStream_enable,
        &NerioInstanceEvent::eventStream_disable,
        &NerioInstanceEvent::eventStream_getCounter,
        &NerioInstanceEvent::eventStream_setTraceRanges,
        &NerioInstanceEvent::eventStream_getState,
        &NerioInstanceEvent::eventStream_flush,
        &NerioInstanceEvent::eventStream_setOptions,
        &NerioInstanceEvent::eventStream_action,
        &NerioInstanceEvent::eventBuffer_create,
        &NerioInstanceEvent::eventBuffer_flush,
        &NerioInstanceEvent::eventBuffer_destroy,
    };
    size_t i = 0;
    for (const EventFunctionDescription* d = kEventFunctionDescriptions; d->name != nullptr; ++d, ++i)
        instance->registerFunction(this, d->name, handlers[i], d->info, kClassName);
    // Not part of the description table, so it is registered here by itself and the destructor
    // unregisters it by itself.
    instance->registerFunction(this, "ec_eventBuffer", &NerioInstanceEvent::ec_eventBuffer,
                               eventCallbackDescription(kEventBufferIngressDescription), kClassName);
}

uint64_t NerioInstanceEvent::ownInstanceId() const { return instance != nullptr ? instance->instanceId() : 0; }

// --- Source table -----------------------------------------------------------

EventSourceEntry& NerioInstanceEvent::addEventSource(const std::string& name, bool isHidden)
{
    // The evSrcId is the position in the table. Slots are not removed when a source is deleted, so
    // an id keeps naming the same entry: with three entries present the new one gets id 3, even if
    // entry 1 was deleted.
    const uint64_t index = sources.size();
    sources.emplace_back();
    EventSourceEntry& entry = sources.back();
    entry.info.name = name;
    entry.info.evSrcId = index;
    entry.info.isHidden = isHidden;
    entry.creator = defaultCreator;
    sourceIndexByName[name] = index;
    return entry;
}

uint64_t NerioInstanceEvent::addEventSourceInfo(const EventSourceEntry& entry)
{
    // Unlike addEventSource, this refuses a name that is already taken instead of moving the name
    // to the new entry.
    if (hasEventSource(entry.info.name))
        throw NerioInternalError("Duplicate event source added");
    const uint64_t index = sources.size();
    sources.push_back(entry);
    // Whatever evSrcId the caller's entry carried is replaced in the copy only; the caller learns
    // the real one from the return value.
    sources.back().info.evSrcId = index;
    sourceIndexByName[entry.info.name] = index;
    return index;
}

EventSourceEntry& NerioInstanceEvent::enhanceEventSource(const std::string& name)
{
    auto it = sourceIndexByName.find(name);
    if (it == sourceIndexByName.end())
        throw NerioInternalError("enhanceEventSource(" + name + "): Unknown event source");
    // A reference into the table itself, so changes made through it take effect at once. It stays
    // valid when more sources are appended.
    return sources[static_cast<size_t>(it->second)];
}

void NerioInstanceEvent::renameEventSource(const std::string& oldName, const std::string& newName)
{
    auto it = sourceIndexByName.find(oldName);
    if (it == sourceIndexByName.end())
        throw NerioInternalError("renameEventSource(" + oldName + ", " + newName + "): Unknown event source");
    // Renaming to the own name would delete the source itself.
    if (oldName == newName)
        return;
    // The entry keeps its slot and its evSrcId; only the name moves. If "a" is slot 0 and "b" is
    // slot 2, renaming "a" to "b" takes slot 2 out of use and makes "b" lead to slot 0.
    const uint64_t index = it->second;
    if (hasEventSource(newName))
        deleteEventSource(newName);
    sources[static_cast<size_t>(index)].info.name = newName;
    sourceIndexByName.erase(oldName);
    sourceIndexByName[newName] = index;
}

void NerioInstanceEvent::deleteEventSource(const std::string& name)
{
    auto it = sourceIndexByName.find(name);
    if (it == sourceIndexByName.end())
        throw NerioInternalError("Internal Error: Unknown event in deleteEventSource, instance name = " +
                                 (instance != nullptr ? instance->instanceName() : std::string()) +
                                 ", event name = " + name);
    // Only the flags and the name mapping change. Erasing the entry would shift the ids of the
    // sources behind it and pull it away from streams that still point to it.
    EventSourceEntry& entry = sources[static_cast<size_t>(it->second)];
    entry.isProxy = false;
    entry.inUse = false;
    sourceIndexByName.erase(it);
}

EventSourceEntry* NerioInstanceEvent::getEventSourceEntry(uint64_t evSrcId)
{
    return evSrcId < sources.size() ? &sources[static_cast<size_t>(evSrcId)] : nullptr;
}

// --- Stream table -----------------------------------------------------------

EventStream* NerioInstanceEvent::getEventStream(uint64_t esId) const
{
    return esId < streams.size() ? streams[static_cast<size_t>(esId)] : nullptr;
}

uint64_t NerioInstanceEvent::allocateEventStreamId(uint64_t minEsId)
{
    // First fit in list order, not the smallest number: with free ids 7, 2, 9 and minEsId 5 the
    // answer is 7.
    for (auto it = freeStreamIds.begin(); it != freeStreamIds.end(); ++it) {
        if (*it >= minEsId) {
            const uint64_t id = *it;
            freeStreamIds.erase(it);
            return id;
        }
    }
    const uint64_t oldSize = streams.size();
    // No free id fits, so the table grows. With 3 slots and minEsId 5 the id is 5, the table gets
    // 6 slots, and 3 and 4 go to the free list. The caller has to bound minEsId, since the table
    // grows as far as it asks. The new slot stays null until placeStream fills it.
    const uint64_t id = std::max(oldSize, minEsId);
    streams.resize(static_cast<size_t>(id) + 1, nullptr);
    for (uint64_t skipped = oldSize; skipped < id; ++skipped)
        freeStreamIds.push_back(skipped);
    return id;
}

void NerioInstanceEvent::placeStream(uint64_t esId, EventStream* stream)
{
    // An id beyond the end grows the table as allocateEventStreamId does, so the skipped ids
    // remain usable. An id inside the table must already be off the free list, because placing a
    // stream does not take it off.
    if (esId >= streams.size()) {
        const uint64_t oldSize = streams.size();
        streams.resize(static_cast<size_t>(esId) + 1, nullptr);
        for (uint64_t skipped = oldSize; skipped < esId; ++skipped)
            freeStreamIds.push_back(skipped);
    }
    streams[static_cast<size_t>(esId)] = stream;
}

void NerioInstanceEvent::releaseStream(uint64_t esId)
{
    // The null check keeps a second release from listing the id twice, which would later give one
    // id to two streams. The stream itself is not deleted here; that is up to the caller.
    if (esId < streams.size() && streams[static_cast<size_t>(esId)] != nullptr) {
        streams[static_cast<size_t>(esId)] = nullptr;
        freeStreamIds.push_back(esId);
    }
}

// --- Source listing ---------------------------------------------------------

void NerioInstanceEvent::event_getEventSources(NerioReceivedRequest& request)
{
    NerioU64JsonWriter& out = request.beginResult();
    NerioU64JsonWriter::Container list = out.beginContainer();
    for (const EventSourceEntry& entry : sources) {
        // Deleted sources still occupy their slots and have to be skipped. Hidden ones are left
        // out of this list only: event_getEventSource still answers them by name.
        if (entry.inUse && !entry.info.isHidden)
            list.addElement(entry.info);
    }
    list.endArray();
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceEvent::event_getEventSource(NerioReceivedRequest& request)
{
    const std::string name = request.getStringArg(kNameKey);
    // Deleting a source removes its name from the index, so it counts as unknown here although its
    // slot remains. The error is raised before a result is begun.
    auto it = sourceIndexByName.find(name);
    if (it == sourceIndexByName.end())
        throw NerioErrorExceptionString(E_unknown_event_source, "Unknown event source");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeEventSourceInfo(sources[static_cast<size_t>(it->second)].info);
    instance->sendResponse(request, request.endResponse());
}

// --- Instances that leave -------------------------------------------------------

void NerioInstanceEvent::requestRegistryCallback()
{
    // Nothing to do when a subscription was already tried, when the owner reports the changes
    // itself, or when there is no instance to subscribe through.
    if (registryCallbackRequested || registryReportedDirectly || instance == nullptr)
        return;
    // Set before the call and kept when it fails, so the subscription is tried only once, also if
    // this method is entered again during the call.
    registryCallbackRequested = true;
    try {
        instance->addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(
            [this](uint64_t esId, const NerioEventFields& fields, uint64_t time, uint64_t sInstId, bool syncEc,
                   std::string& errorMessage) {
                return onRegistryChanged(esId, fields, time, sInstId, syncEc, errorMessage);
            });
    } catch (const NerioErrorException& error) {
        // The add-on goes on without the callback; only the automatic cleanup of onRegistryChanged
        // is lost.
        log.warning("Failed to create NERIO_INSTANCE_REGISTRY_CHANGED event stream. GlobalInstance returned %s. This "
                    "instance will not be able to automatically destroy event streams for instances that are "
                    "unregistered.\n",
                    error.getMessage().c_str());
    }
}

NerioErrorCode NerioInstanceEvent::onRegistryChanged(uint64_t, const NerioEventFields& fields, uint64_t, uint64_t,
                                                     bool, std::string&)
{
    auto event = fields.find("EVENT");
    auto instIdField = fields.find("INST_ID");
    if (event == fields.end() || instIdField == fields.end())
        return E_ok;
    // Other registry events, such as an instance being added, need no cleanup. An event that is
    // ignored still answers E_ok.
    if (event->second.getType() != NerioValueType::String || event->second.getData() != "removed")
        return E_ok;
    const uint64_t removed = instIdField->second.getAsU64(kNone);
    // Walks by index and reads the size anew on each pass, so the loop survives a table that
    // changes while a stream is being destroyed.
    for (size_t esId = 0; esId < streams.size(); ++esId) {
        EventStream* stream = streams[esId];
        if (stream == nullptr || stream->getEcInstId() != removed)
            continue;
        // Releasing comes first: disableAndDestroy may delete the stream, and the slot must not
        // lead to it by then.
        releaseStream(esId);
        stream->disableAndDestroy();
    }
    // A buffer belongs to the instance that receives its ebc call, not to the sources of its
    // events, so a departed source does not end the buffer here.
    for (size_t evBufId = 0; evBufId < buffers.size(); ++evBufId) {
        if (buffers[evBufId] != nullptr && buffers[evBufId]->getEbcInstId() == removed)
            destroyEventBuffer(evBufId);
    }
    return E_ok;
}

} // namespace r0main
} // namespace nerio
