// The streams of an event source whose producer wants to know which fields
// anybody asked for: it makes the source's streams (EventEmitterEventStream),
// keeps the enabled ones in its emitter, and counts per field of the source
// how many enabled streams requested it, so that fields nobody wants can
// be left out.
#pragma once

#include "nerio/addons/event_field_counter.h"
#include "nerio/events/event_stream_creator.h"
#include "nerio/events/nerio_event_emitter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class EventStream;
class NerioInstance;
struct EventSourceInfo;

class FieldCountingEventEmitter {
public:
    explicit FieldCountingEventEmitter(NerioInstance* instance = nullptr) : instance(instance) {}
    FieldCountingEventEmitter(const FieldCountingEventEmitter&) = delete;
    FieldCountingEventEmitter& operator=(const FieldCountingEventEmitter&) = delete;

    void setInstance(NerioInstance* value) { instance = value; }
    NerioInstance* getInstance() const { return instance; }

    // A new stream, not enabled, requesting fields (empty: all of them).
    // The counter table is filled from the first source given only.
    // Always E_ok.
    NerioErrorCode createEventStream(EventStream*& out, const EventSourceInfo& info,
                                     const std::vector<std::string>& fields);
    // createEventStream as an event source's stream creator.
    EventStreamCreator getCreator();

    NerioEventEmitter& getStreams() { return streams; }
    const std::vector<EventFieldCounter>& getFieldCounters() const { return fieldCounters; }

    // The ticks of simulationTime_get on instance 1 through the instance's
    // current adapter; all ones when the call filled nothing.
    uint64_t getSimulationTime();

private:
    static NerioErrorCode create(void* context, EventStream*& stream, const EventSourceInfo& source,
                                 const std::vector<std::string>& fields);

    NerioInstance* instance;
    NerioEventEmitter streams;
    // Streams left behind when the emitter goes are detached from it and
    // then touch no counter.
    std::vector<EventFieldCounter> fieldCounters;
};

} // namespace r0main
} // namespace nerio
