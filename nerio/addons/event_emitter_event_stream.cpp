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

const std::string* EventEmitterEventStream::countField(const std::string* first, const std::string* last,
                                                       bool increment)
{
    for (; first != last; ++first) {
        if (!countField(*first, increment))
            break;
    }
    return first;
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
            const std::string* first = requestedFields.data();
            const std::string* last = first + requestedFields.size();
            const std::string* stopped = countField(first, last, true);
            if (stopped != last) {
                countField(first, stopped, false);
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
            countField(requestedFields.data(), requestedFields.data() + requestedFields.size(), false);
        }
    }
    return NerioEventStream::disable();
}

} // namespace r0main
} // namespace nerio
