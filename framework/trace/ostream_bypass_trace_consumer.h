#pragma once
// The bypass consumer that prints each event as one line on a stream:
// "<component>.<source>: NAME: value NAME: value". Formats: 0 integers in
// hexadecimal; 1 value names where a field has them ("?0x..." for a value
// without one) and without "<UNKNOWN COMPONENT>."; any other format prints
// no integer fields. The stream's flags, width and fill are as before after
// each event. Without a stream the sources it describes stay silent.

#include "framework/trace/bypass_trace_consumer.h"

#include <cstdint>
#include <ostream>

namespace zv {

class OstreamBypassTraceConsumer : public ke::BypassTraceConsumer {
public:
    struct Options {
        // Detach the sources still attached when the consumer goes.
        bool detachOnDestroy = false;
        int32_t format = 0;
    };

    static OstreamBypassTraceConsumer* create(std::ostream* stream, const Options& options);

    // The source builds its record on its next event.
    virtual void attachSource(ke::EventSourceBase* source) = 0;
    // As attachSource, only when hidden sources are shown.
    virtual void attachHiddenSource(ke::EventSourceBase*) {}
};

} // namespace zv
