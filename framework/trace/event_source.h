#pragma once
// A trace source fired with one argument list, one value per field. An
// inactive source costs one test of its activation (and one of its bypass
// state); an active one counts the event, builds one record per event
// class, hands it to the class's callbacks and checks its count targets.
// Bypass printing does not depend on the activation.

#include "framework/trace/event_source_base.h"
#include "framework/trace/trace_field_writer.h"

namespace ke {

template <typename... Args>
class EventSource : public EventSourceBase {
public:
    using EventSourceBase::EventSourceBase;

    void fire(Args... args)
    {
        if (isActive())
            deliver(args...);
        if (getBypassState() != BypassOff)
            printBypass(args...);
    }

private:
    // Kept out of line, so that the inactive fire stays a test.
    __attribute__((noinline)) void deliver(Args... args)
    {
        countEvent();
        for (KEEventClass* eventClass : getEventClasses()) {
            beginEventRecord(eventClass);
            int expand[] = {0, (trace_source_details::field_writer<Args>::record(*this, args), 0)...};
            (void)expand;
            dispatchEventRecord(eventClass);
        }
        checkCountTargets();
    }

    __attribute__((noinline)) void printBypass(Args... args)
    {
        if (!beginBypass())
            return;
        int expand[] = {0, (bypassField<Args>(args), 0)...};
        (void)expand;
        endBypass();
    }

    template <typename T>
    void bypassField(T value)
    {
        int32_t field = nextBypassField();
        if (field >= 0)
            trace_source_details::field_writer<T>::bypass(*getBypassConsumer(), getBypassRecord(), field, value);
    }
};

} // namespace ke
