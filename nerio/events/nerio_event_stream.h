// The stream class of the producers that own a NerioEventEmitter: enabling
// puts the stream into the emitter's set, disabling takes it out. It sends
// every field the producer writes and supports no options. A proxy stream
// (standing for a stream of another instance) has no emitter.
#pragma once

#include "nerio/events/event_stream.h"

namespace nerio {
namespace r0main {

class NerioEventEmitter;

class NerioEventStream : public EventStream {
public:
    explicit NerioEventStream(NerioEventEmitter* emitter);
    // Leaves the emitter's set if it is still there.
    ~NerioEventStream() override;

    // E_error_enabling_event_stream when the set already holds the stream
    // although it is disabled.
    NerioErrorCode enable() override;
    // E_error_disabling_event_stream (still enabled) when the set does not
    // hold the enabled stream.
    NerioErrorCode disable() override;

    NerioEventEmitter* getEmitter() const { return emitter; }
    // The emitter is going away.
    void detachEmitter();

private:
    NerioEventEmitter* emitter;
};

} // namespace r0main
} // namespace nerio
