#pragma once
// A trace source fired with one argument list, one value per field.

#include "framework/trace/event_source_base.h"

namespace ke {

template <typename... Args>
class EventSource : public EventSourceBase {
public:
    using EventSourceBase::EventSourceBase;

    // Costs one test while nobody listens.
    void fire(Args... args)
    {
        if (!isActive())
            return;
        countEvent();
        // Event records for the callbacks of each event class are built
        // from the arguments here once event classes exist.
        (void)sizeof...(args);
    }
};

} // namespace ke
