#pragma once
// The Nerio event stream of a published trace source: while enabled it is
// a callback on the source's event class for the requested fields and
// sends every record as one event. It forgets the source when the source
// goes (the published event source outlives it).

#include "framework/trace/activation_flag_observer.h"
#include "framework/trace/zul_event_class.h"
#include "nerio/events/trace_event_stream.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {
struct EventSourceInfo;
}
} // namespace nerio

namespace ke {

class EventSourceBase;
class KEEventClass;

class NerioTraceEventStream : public nerio::r0main::TraceEventStream, private ActivationFlagObserver {
public:
    NerioTraceEventStream(EventSourceBase* source, KEEventClass* eventClass);
    ~NerioTraceEventStream() override;

    nerio::r0main::NerioErrorCode enable() override;
    nerio::r0main::NerioErrorCode disable() override;
    // "useByteArray" (bool): byte blocks and wide integers as byte arrays
    // (true, the default) or as arrays of 64-bit words.
    nerio::r0main::NerioErrorCode setOptions(const std::map<std::string, nerio::r0main::NerioValue>& options,
                                             bool creating, std::string& errorText) override;

    // The stream creator of a published trace source; the context is the
    // source. No fields asks for all of them.
    static nerio::r0main::NerioErrorCode create(void* context, nerio::r0main::EventStream*& stream,
                                                const nerio::r0main::EventSourceInfo& info,
                                                const std::vector<std::string>& fields);

    EventSourceBase* getTraceSource() const { return source_; }

private:
    static uint32_t onRecord(void* userData, const ZUL::v1::EventClass* eventClass, const uint8_t* record);
    void flagChanged(bool) override {}
    void flagDestroyed() override;

    EventSourceBase* source_;
    KEEventClass* eventClass_;
    bool attached_ = false;
};

} // namespace ke
