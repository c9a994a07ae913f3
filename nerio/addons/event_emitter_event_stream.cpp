#include "nerio/addons/event_emitter_event_stream.h"

namespace nerio {
namespace r0main {

EventEmitterEventStream::EventEmitterEventStream(NerioEventEmitter* streams,
                                                 const std::vector<std::string>& requestedFields,
                                                 std::vector<EventFieldCounter>* counters)
    : NerioEventStream(streams), requestedFields(requestedFields), counters(counters)
{
}

EventEmitterEventStream::~EventEmitterEventStream() = default;

EventFieldCounter* EventEmitterEventStream::findCounter(const std::string& name)
{
    for (EventFieldCounter& counter : *counters) {
        if (counter.name == name)
            return &counter;
    }
    return nullptr;
}

bool EventEmitterEventStream::countField(const std::string& name, bool increment)
{
    EventFieldCounter* counter = findCounter(name);
    if (counter == nullptr)
        return false;
    counter->count += increment ? 1 : -1;
    return true;
}

NerioErrorCode EventEmitterEventStream::enable()
{
    // Once the owner has gone the counter table has gone with it.
    if (getEmitter() == nullptr)
        return E_error_enabling_event_stream;
    if (!isEnabled()) {
        if (requestedFields.empty()) {
            for (EventFieldCounter& counter : *counters)
                ++counter.count;
        } else {
            for (size_t i = 0; i < requestedFields.size(); ++i) {
                if (countField(requestedFields[i], true))
                    continue;
                for (size_t j = 0; j < i; ++j)
                    countField(requestedFields[j], false);
                return E_unknown_event_field;
            }
        }
    }
    return NerioEventStream::enable();
}

NerioErrorCode EventEmitterEventStream::disable()
{
    if (isEnabled() && getEmitter() != nullptr) {
        if (requestedFields.empty()) {
            for (EventFieldCounter& counter : *counters)
                --counter.count;
        } else {
            for (const std::string& name : requestedFields) {
                if (!countField(name, false))
                    break;
            }
        }
    }
    return NerioEventStream::disable();
}

} // namespace r0main
} // namespace nerio
