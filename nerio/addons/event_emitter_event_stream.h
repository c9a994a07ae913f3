// The stream class of FieldCountingEventEmitter: enabling it counts its
// requested fields (every field when it requested none) in the owner's
// counter table, disabling it takes them off again. Otherwise it is a
// NerioEventStream of the owner's stream set: no state, flush, options or
// actions. It must be disabled before it is destroyed; the destructor does
// not touch the counters.
#pragma once

#include "nerio/addons/event_field_counter.h"
#include "nerio/events/nerio_event_stream.h"

#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class EventEmitterEventStream : public NerioEventStream {
public:
    EventEmitterEventStream(NerioEventEmitter* streams, const std::vector<std::string>& requestedFields,
                            std::vector<EventFieldCounter>* counters);
    ~EventEmitterEventStream() override;

    // E_unknown_event_field, counts unchanged and not enabled, when a
    // requested field has no counter.
    NerioErrorCode enable() override;
    NerioErrorCode disable() override;

    // False, changing nothing, when no counter has that name.
    bool countField(const std::string& name, bool increment);
    // Counts the names from first up to last; answers the first name
    // without a counter, or last.
    const std::string* countField(const std::string* first, const std::string* last, bool increment);
    EventFieldCounter* findCounter(const std::string& name);
    const std::vector<std::string>& getRequestedFields() const { return requestedFields; }

private:
    std::vector<std::string> requestedFields;
    std::vector<EventFieldCounter>* counters;
};

} // namespace r0main
} // namespace nerio
