/*
 * Creates event streams that share one emitter and one table of per-field counters, and packs that
 * creation into a plain function plus context pointer for an event source to call. create turns
 * the context back into the object and forwards to createEventStream. Simulation time is asked
 * separately through the instance, which must be set by then.
 */
#include "nerio/addons/field_counting_event_emitter.h"

#include "nerio/addons/event_emitter_event_stream.h"
#include "nerio/instance/nerio_call_adapter.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/simulation_time_object.h"

namespace nerio {
namespace r0main {

NerioErrorCode FieldCountingEventEmitter::createEventStream(EventStream*& out, const EventSourceInfo& info,
                                                            const std::vector<std::string>& fields)
{
    // A source without fields leaves the table empty, so the next call tries again.
    if (fieldCounters.empty()) {
        fieldCounters.reserve(info.fields.size());
        for (const EventSourceFieldInfo& field : info.fields) {
            EventFieldCounter counter;
            counter.name = field.name;
            fieldCounters.push_back(counter);
        }
    }
    out = new EventEmitterEventStream(&streams, fields, &fieldCounters);
    return E_ok;
}

NerioErrorCode FieldCountingEventEmitter::create(void* context, EventStream*& stream, const EventSourceInfo& source,
                                                 const std::vector<std::string>& fields)
{
    return static_cast<FieldCountingEventEmitter*>(context)->createEventStream(stream, source, fields);
}

EventStreamCreator FieldCountingEventEmitter::getCreator()
{
    EventStreamCreator creator;
    // The creator holds a bare pointer to this object and must not be called once the object is
    // gone.
    creator.context = this;
    creator.function = &create;
    return creator;
}

uint64_t FieldCountingEventEmitter::getSimulationTime()
{
    SimulationTimeObject time;
    time.ticks = 0xFFFFFFFFFFFFFFFFull;
    time.tickHz = 0xFFFFFFFFFFFFFFFFull;
    time.running = false;
    // Instance 1 owns simulation time.
    instance->currentCallAdapter().simulationTime_get(1, time);
    return time.ticks;
}

} // namespace r0main
} // namespace nerio
