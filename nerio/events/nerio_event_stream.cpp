/*
 * Keeps a stream's enabled flag in step with its membership in the emitter's set. Construction
 * only binds the stream, enable and disable move it into and out of the set, and the destructor or
 * detachEmitter ends both ties.
 */
#include "nerio/events/nerio_event_stream.h"

#include "nerio/events/nerio_event_emitter.h"

namespace nerio {
namespace r0main {

NerioEventStream::NerioEventStream(NerioEventEmitter* emitter) : emitter(emitter)
{
    if (emitter != nullptr)
        emitter->bind(this);
}

NerioEventStream::~NerioEventStream()
{
    if (emitter != nullptr) {
        emitter->getStreams().erase(this);
        emitter->unbind(this);
    }
}

void NerioEventStream::detachEmitter()
{
    if (emitter != nullptr) {
        emitter->getStreams().erase(this);
        emitter->unbind(this);
    }
    // With the pointer cleared, the destructor no longer touches the departed emitter and a later
    // enable fails.
    emitter = nullptr;
    setEnabled(false);
}

NerioErrorCode NerioEventStream::enable()
{
    if (isEnabled())
        return E_ok;
    if (emitter == nullptr || emitter->contains(this))
        return E_error_enabling_event_stream;
    emitter->getStreams().insert(this);
    setEnabled(true);
    return E_ok;
}

NerioErrorCode NerioEventStream::disable()
{
    if (!isEnabled())
        return E_ok;
    if (emitter == nullptr || emitter->getStreams().erase(this) == 0)
        return E_error_disabling_event_stream;
    setEnabled(false);
    return E_ok;
}

} // namespace r0main
} // namespace nerio
