// The event add-on of one Nerio instance: its table of event sources (the
// trace layer and the add-ons publish theirs here), its table of event
// streams indexed by esId and its table of event buffers indexed by
// evBufId, and the event functions that clients call on them. When an
// instance leaves the registry, the streams and buffers whose callbacks go
// to it are destroyed.
//
// The add-on takes no lock: its handlers, the publishers' use of the
// source table and the registry callback run one at a time.
#pragma once

#include "nerio/codec/nerio_log.h"
#include "nerio/events/event_source_entry.h"
#include "nerio/instance/nerio_event_callback.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nerio {
namespace r0main {

class EventBuffer;
class EventStream;
class NerioInstance;
class NerioReceivedRequest;

class NerioInstanceEvent {
public:
    static constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;
    // A peer chooses minEsId and the ids its own streams answer; no table
    // grows beyond these bounds because of them.
    static constexpr uint64_t kMaxEventStreamId = uint64_t(1) << 20;
    static constexpr uint64_t kMaxSourceInstanceId = uint64_t(1) << 24;
    static constexpr uint64_t kMaxBufferSize = uint64_t(1) << 32;

    // A null instance leaves the add-on unattached: sources can be added,
    // no function is registered.
    explicit NerioInstanceEvent(NerioInstance* instance);
    // Ends every stream (deleting it, or leaving it to be deleted when its
    // callback returns) and frees the buffers.
    ~NerioInstanceEvent();
    NerioInstanceEvent(const NerioInstanceEvent&) = delete;
    NerioInstanceEvent& operator=(const NerioInstanceEvent&) = delete;

    // Registers the event functions; a second add-on on one instance
    // raises the decoder's "already registered" error.
    void attach(NerioInstance* instance);
    NerioInstance* getInstance() const { return instance; }
    NerioLog& getLog() { return log; }

    // Source table. Misuse raises NerioInternalError.
    // A new entry; an existing source of that name stays in the table but
    // loses the name.
    EventSourceEntry& addEventSource(const std::string& name, bool isHidden);
    // A copy of a complete entry; answers its evSrcId.
    uint64_t addEventSourceInfo(const EventSourceEntry& entry);
    EventSourceEntry& enhanceEventSource(const std::string& name);
    bool hasEventSource(const std::string& name) const { return sourceIndexByName.count(name) != 0; }
    void renameEventSource(const std::string& oldName, const std::string& newName);
    // The slot stays (not in use); streams on it are left alone.
    void deleteEventSource(const std::string& name);
    // The entry of an evSrcId, in use or not; null when out of range.
    EventSourceEntry* getEventSourceEntry(uint64_t evSrcId);
    size_t getEventSourceCount() const { return sources.size(); }
    void setDefaultEventStreamCreator(const EventStreamCreator& creator) { defaultCreator = creator; }

    // The source entry (target instance, target source, proxied streams)
    // of a proxy stream, found by its source's name. Raises
    // NerioInternalError for a plain stream or an unknown name.
    const EventSourceEntry& getProxyTarget(EventStream& stream);

    // Stream table.
    EventStream* getEventStream(uint64_t esId) const;
    size_t getStreamTableSize() const { return streams.size(); }
    const std::vector<uint64_t>& getFreeStreamIds() const { return freeStreamIds; }
    // The lowest-listed free id not below minEsId, or a new id at the end
    // of the table (the ids skipped go to the free list).
    uint64_t allocateEventStreamId(uint64_t minEsId);

    // Buffers.
    bool hasEventBuffer(uint64_t evBufId) const;
    EventBuffer* getEventBuffer(uint64_t evBufId) const;
    // The content of the buffer as the response to requestId; null for an
    // unknown buffer (or one whose content is being sent).
    const uint64_t* eventBufferResponse(uint64_t evBufId, uint64_t requestId);
    void clearEventBuffer(uint64_t evBufId);
    void destroyEventBuffer(uint64_t evBufId);
    // Destroys every buffer, together with its streams in the source
    // instances (the instance must still be registered to reach them).
    void destroyAllEventBuffers();
    // Sends the content as one ebc call and clears it. Answers false when
    // the buffer was destroyed during the call (and is gone now).
    bool sendEventBuffer(EventBuffer& buffer, bool isFlush);

    // The callback of NERIO_INSTANCE_REGISTRY_CHANGED.
    NerioErrorCode onRegistryChanged(uint64_t esId, const NerioEventFields& fields, uint64_t time, uint64_t sInstId,
                                     bool syncEc, std::string& errorMessage);
    bool isRegistryCallbackRequested() const { return registryCallbackRequested; }
    // The owner calls onRegistryChanged itself (the environment's own
    // instances, which serve the registry): no stream on it is made.
    void reportRegistryChangesDirectly() { registryReportedDirectly = true; }

private:
    struct BufferRoute {
        EventBuffer* buffer = nullptr;
        uint64_t esInfoId = 0;
    };

    void registerFunctions();
    void requestRegistryCallback();
    EventStream* lookUpStream(NerioReceivedRequest& request, uint64_t& esId);
    void releaseStream(uint64_t esId);
    void placeStream(uint64_t esId, EventStream* stream);
    void routeBufferStream(uint64_t sInstId, uint64_t esId, EventBuffer* buffer, uint64_t esInfoId);
    void unrouteBuffer(EventBuffer* buffer);
    void deleteBuffer(EventBuffer* buffer);
    uint64_t ownInstanceId() const;

    // Sources.
    void event_getEventSources(NerioReceivedRequest& request);
    void event_getEventSource(NerioReceivedRequest& request);
    void event_registerProxyEventSource(NerioReceivedRequest& request);
    void event_unregisterProxyEventSource(NerioReceivedRequest& request);
    // Streams.
    void eventStream_create(NerioReceivedRequest& request);
    void eventStream_destroy(NerioReceivedRequest& request);
    void eventStream_enable(NerioReceivedRequest& request);
    void eventStream_disable(NerioReceivedRequest& request);
    void eventStream_getCounter(NerioReceivedRequest& request);
    void eventStream_setTraceRanges(NerioReceivedRequest& request);
    void eventStream_getState(NerioReceivedRequest& request);
    void eventStream_flush(NerioReceivedRequest& request);
    void eventStream_setOptions(NerioReceivedRequest& request);
    void eventStream_action(NerioReceivedRequest& request);
    // Buffers.
    void eventBuffer_create(NerioReceivedRequest& request);
    void eventBuffer_flush(NerioReceivedRequest& request);
    void eventBuffer_destroy(NerioReceivedRequest& request);
    void ec_eventBuffer(NerioReceivedRequest& request);

    // Streams of sources that stand for sources of other instances.
    void createProxyEventStream(NerioReceivedRequest& request, uint64_t evSrcId);
    // 0, or the code of the error it has answered.
    NerioErrorCode destroyProxyEventStream(NerioReceivedRequest& request, EventStream& stream);
    void forwardProxyEventStreamCall(const std::string& function, NerioReceivedRequest& request, EventStream& stream);

    NerioInstance* instance = nullptr;
    // A deque: appending never moves the entries streams point to.
    std::deque<EventSourceEntry> sources;
    std::map<std::string, uint64_t> sourceIndexByName;
    std::vector<EventStream*> streams;
    std::vector<uint64_t> freeStreamIds;
    EventStreamCreator defaultCreator;
    NerioLog log;
    bool registryCallbackRequested = false;
    bool registryReportedDirectly = false;
    std::vector<EventBuffer*> buffers;
    // Per slot, the creation that filled it last: a buffer id alone, or
    // its address, may already name a later buffer.
    std::vector<uint64_t> bufferGenerations;
    uint64_t lastBufferGeneration = 0;
    std::vector<uint64_t> freeBufferIds;
    std::vector<std::vector<BufferRoute>> bufferSourceTable;
};

} // namespace r0main
} // namespace nerio
