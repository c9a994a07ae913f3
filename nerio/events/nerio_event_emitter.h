// The streams of one event source of a producer (a breakpoint, semihosting
// or other add-on): a stream is in the set exactly while it is enabled, and
// each event goes to every stream of the set, in pointer order. A producer
// tests empty() first, then runs beginEvent, the field writers and
// emitEvent.
#pragma once

#include "nerio/events/event_stream_creator.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class EventStream;
class NerioEventStream;
struct NerioU64JsonEncodedKey;

class NerioEventEmitter {
public:
    using StreamSet = std::set<EventStream*>;

    NerioEventEmitter() = default;
    // Streams still bound to the emitter forget it (they stay owned by the
    // event add-on).
    ~NerioEventEmitter();
    NerioEventEmitter(const NerioEventEmitter&) = delete;
    NerioEventEmitter& operator=(const NerioEventEmitter&) = delete;

    bool empty() const { return streams.empty(); }
    size_t size() const { return streams.size(); }
    StreamSet& getStreams() { return streams; }
    bool contains(EventStream* stream) const { return streams.count(stream) != 0; }

    // pc all ones: the event has no pc.
    void beginEvent(uint64_t time, uint64_t pc);
    // Ends the event on every stream that is still in the set when its
    // turn comes; a stream enabled meanwhile gets nothing of this event.
    void emitEvent();
    // The same walk with end(stream) for each stream's turn.
    template <class End>
    void endOnEachStream(End end);

    // One member for every stream of the set; only the u64 and bool forms
    // can be the stream's trace-range aspect.
    void writeField(const NerioU64JsonEncodedKey& name, const std::string& value);
    void writeField(const NerioU64JsonEncodedKey& name, const std::vector<uint64_t>& value);
    void writeField(const NerioU64JsonEncodedKey& name, uint64_t value);
    void writeField(const NerioU64JsonEncodedKey& name, bool value);
    // A text literal is a string, never the bool form.
    void writeField(const NerioU64JsonEncodedKey& name, const char* value) { writeField(name, std::string(value)); }

    // A creator that makes NerioEventStreams bound to this emitter.
    EventStreamCreator getCreator();
    NerioErrorCode createStream(EventStream*& stream);

    // Bookkeeping of NerioEventStream.
    void bind(NerioEventStream* stream) { bound.insert(stream); }
    void unbind(NerioEventStream* stream) { bound.erase(stream); }

private:
    static NerioErrorCode create(void* context, EventStream*& stream, const EventSourceInfo& source,
                                 const std::vector<std::string>& fields);

    StreamSet streams;
    std::set<NerioEventStream*> bound;
};

template <class End>
void NerioEventEmitter::endOnEachStream(End end)
{
    // Synchronous callbacks may enable, disable or destroy streams: the
    // walk goes over a copy and asks the live set before each stream.
    const StreamSet copy = streams;
    for (EventStream* stream : copy) {
        if (streams.count(stream) != 0)
            end(*stream);
    }
}

} // namespace r0main
} // namespace nerio
