// A stream that enableEvent created, with the callable that receives its
// events. The callable reads the event's arguments from the received call
// itself.
#pragma once

#include "nerio/records/event_stream_info.h"

#include <functional>

namespace nerio {
namespace r0main {

class NerioReceivedRequest;

using EnabledEventCallback = std::function<void(const EventStreamInfo& esInfo, NerioReceivedRequest& request)>;

struct EnabledEvent {
    // The stream as created, with its source and the source's instance.
    EventStreamInfo esInfo;
    EnabledEventCallback callback;
};

} // namespace r0main
} // namespace nerio
