// How the streams of one event source are made: a context pointer and a
// function that allocates a stream for the source and the requested
// fields. Ownership of the stream passes to the caller. The default
// creator makes nothing and answers E_not_implemented, which is what
// sources without a producer of their own (trace sources) carry.
#pragma once

#include "nerio/support/nerio_error_code.h"

#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class EventStream;
struct EventSourceInfo;

struct EventStreamCreator {
    using Function = NerioErrorCode (*)(void* context, EventStream*& stream, const EventSourceInfo& source,
                                        const std::vector<std::string>& fields);

    static NerioErrorCode notImplemented(void* context, EventStream*& stream, const EventSourceInfo& source,
                                         const std::vector<std::string>& fields);

    NerioErrorCode operator()(EventStream*& stream, const EventSourceInfo& source,
                              const std::vector<std::string>& fields) const
    {
        stream = nullptr;
        return function(context, stream, source, fields);
    }

    void* context = nullptr;
    Function function = &notImplemented;
};

} // namespace r0main
} // namespace nerio
