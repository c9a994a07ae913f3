// Collects the events of several streams (in any instance) as U64JSON
// event objects {"fields", "time", "esInfoId"}, oldest first, in their
// final place: a header area of ready-made message words lies in front of
// them, so the content leaves as one call of ebcFunc on ebcInstId
// ("instId", "sInstId", "evBufId", "reason", "events") or as the result
// {"events": [...]} of a pending request without being copied.
//
// Modes: "send" calls ebcFunc once capacity words are used, "overwrite"
// keeps at least the newest capacity words (trimming at twice that),
// "drop" ignores events once capacity words are used. The capacity is a
// threshold: an event is always stored whole.
#pragma once

#include "nerio/codec/nerio_u64json_writer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInstanceEvent;

class EventBuffer {
public:
    // The stream of a source instance that feeds the buffer.
    struct SourceStream {
        uint64_t esId;
        uint64_t sInstId;
    };

    // capacityWords = (bufferSize + 7) / 8. sInstId is the owning
    // instance's id, reported in every call.
    EventBuffer(const std::string& mode, uint64_t capacityWords, const std::string& ebcFunc, uint64_t ebcInstId,
                bool syncEbc, uint64_t evBufId, uint64_t sInstId, NerioInstanceEvent* owner);
    // Destroys the buffer's streams in their instances (failures go to the
    // owner's log) unless forgetSourceStreams was called.
    ~EventBuffer();
    EventBuffer(const EventBuffer&) = delete;
    EventBuffer& operator=(const EventBuffer&) = delete;

    // fields: the complete encoded value the event carried, or null.
    void addEvent(uint64_t esInfoId, uint64_t time, const uint64_t* fields);
    // Keeps the shortest run of newest events holding more than maxWords
    // words (all events when they hold at most maxWords).
    void dropOldestEvents(uint64_t maxWords);
    // Completes the ebc call in the header area; the message runs from
    // requestStart() to the end of the storage.
    void prepareRequest(bool isFlush);
    // Completes the response to requestId; answers its first word.
    const uint64_t* prepareResponse(uint64_t requestId);
    void clear();

    // The content while it is sent: the storage is lent out and events
    // that arrive meanwhile wait for the next round.
    void lendStorage(std::vector<uint64_t>& words);
    void returnStorage(std::vector<uint64_t>& words);
    bool isSending() const { return sending; }
    // Appends the events that arrived during a send.
    void replayDeferredEvents();
    bool hasDeferredEvents() const { return !deferred.empty(); }
    // Deleted by the sender once the send has returned.
    void setDestroyAfterSend() { destroyAfterSend = true; }
    bool isDestroyAfterSend() const { return destroyAfterSend; }

    void addSourceStream(uint64_t esId, uint64_t sInstId) { sourceStreams.push_back(SourceStream{esId, sInstId}); }
    const std::vector<SourceStream>& getSourceStreams() const { return sourceStreams; }
    // The streams are gone already or cannot be reached.
    void forgetSourceStreams() { sourceStreams.clear(); }

    const std::string& getMode() const { return mode; }
    uint64_t getCapacity() const { return capacity; }
    const std::string& getEbcFunc() const { return ebcFunc; }
    uint64_t getEbcInstId() const { return ebcInstId; }
    bool isSyncEbc() const { return syncEbc; }
    uint64_t getEvBufId() const { return evBufId; }
    uint64_t getEventCount() const { return eventCount; }
    uint64_t getHeaderSize() const { return headerSize; }
    // Words of buffered events.
    uint64_t usedWords() const { return storage.size() - headerSize; }
    // The buffered events (each one object), oldest first.
    const uint64_t* eventsBegin() const { return storage.data() + headerSize; }
    const uint64_t* eventsEnd() const { return storage.data() + storage.size(); }
    uint64_t requestStart() const { return headerSize - requestTemplate.size(); }

private:
    enum class Mode { Send, Overwrite, Drop };

    void buildRequestTemplate(uint64_t sInstId);
    void buildResponseTemplate();
    void appendEvent(NerioU64JsonWriter& out, uint64_t esInfoId, uint64_t time, const uint64_t* fields);
    void afterAppend();

    std::string mode;
    Mode modeKind;
    uint64_t capacity;
    std::string ebcFunc;
    uint64_t ebcInstId;
    bool syncEbc;
    uint64_t evBufId;
    std::vector<SourceStream> sourceStreams;
    NerioU64JsonWriter storage;
    uint64_t eventCount = 0;
    uint64_t headerSize = 0;
    // The templates and the word positions patched when they are used,
    // counted from each template's first word.
    std::vector<uint64_t> responseTemplate;
    size_t responseResultIndex = 0;
    size_t responseEventsIndex = 0;
    std::vector<uint64_t> requestTemplate;
    size_t requestParamsIndex = 0;
    size_t requestReasonIndex = 0;
    size_t requestEventsIndex = 0;
    uint64_t sendReason = 0;
    uint64_t flushReason = 0;
    NerioInstanceEvent* owner;
    bool sending = false;
    bool destroyAfterSend = false;
    std::vector<std::vector<uint64_t>> deferred;
};

} // namespace r0main
} // namespace nerio
