// The emitter of one register read or update event source that a component
// hands to its instance's add-on set. It makes and feeds the source's event
// streams and keeps the register breakpoints that clients set on the
// source's registers for its kind of access. The component owns it; it
// must outlive the published event source.
#pragma once

#include "nerio/addons/field_counting_event_emitter.h"
#include "nerio/records/breakpoint_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class EventStream;
class NerioInstance;
class NerioInstanceBreakpoint;
struct EventSourceInfo;

class NerioRegisterEventEmitter {
public:
    NerioRegisterEventEmitter() = default;
    ~NerioRegisterEventEmitter();
    NerioRegisterEventEmitter(const NerioRegisterEventEmitter&) = delete;
    NerioRegisterEventEmitter& operator=(const NerioRegisterEventEmitter&) = delete;

    // Set by the add-on set when the emitter is attached to its event.
    void setInstance(NerioInstance* value)
    {
        instance = value;
        streams.setInstance(value);
    }
    NerioInstance* getInstance() const { return instance; }
    void setBreakpointAddOn(NerioInstanceBreakpoint* value) { breakpointAddOn = value; }
    NerioInstanceBreakpoint* getBreakpointAddOn() const { return breakpointAddOn; }
    // Set when the add-on set publishes the event source.
    void setEventSourceId(uint64_t value) { evSrcId = value; }
    uint64_t getEventSourceId() const { return evSrcId; }

    // Appends a copy. Raises NerioInternalError for an rscId of all ones or
    // an rwMode other than "r", "w" and "rw".
    void addRegisterBreakpoint(const BreakpointInfo& breakpoint);
    // The first breakpoint with that id, if any.
    void removeRegisterBreakpoint(uint64_t bptId);
    const std::vector<BreakpointInfo>& getRegisterBreakpoints() const { return registerBreakpoints; }

    // A stream fed by this emitter (an EventEmitterEventStream, not
    // enabled); the field counters are taken from the first source given.
    NerioErrorCode createEventStream(EventStream*& out, const EventSourceInfo& info,
                                     const std::vector<std::string>& fields)
    {
        return streams.createEventStream(out, info, fields);
    }
    // createEventStream as an event source's stream creator.
    EventStreamCreator getCreator() { return streams.getCreator(); }
    NerioEventEmitter& getStreams() { return streams.getStreams(); }
    FieldCountingEventEmitter& getFieldCountingEmitter() { return streams; }
    const std::vector<EventFieldCounter>& getFieldCounters() const { return streams.getFieldCounters(); }

    // A text as words: its byte length, then its bytes in order, the last
    // word filled up with zero bytes (1 + ceil(length / 8) words).
    static std::vector<uint64_t> packString(const std::string& text);
    // The same words into a buffer of at least that many words.
    static void packStringInto(const std::string& text, uint64_t* buffer);

private:
    NerioInstance* instance = nullptr;
    uint64_t evSrcId = 0xFFFFFFFFFFFFFFFFull;
    std::vector<BreakpointInfo> registerBreakpoints;
    NerioInstanceBreakpoint* breakpointAddOn = nullptr;
    FieldCountingEventEmitter streams;
};

} // namespace r0main
} // namespace nerio
