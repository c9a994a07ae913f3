#include "nerio/events/nerio_event_emitter.h"

#include "nerio/events/nerio_event_stream.h"

namespace nerio {
namespace r0main {

NerioEventEmitter::~NerioEventEmitter()
{
    const std::set<NerioEventStream*> streamsLeft = bound;
    for (NerioEventStream* stream : streamsLeft)
        stream->detachEmitter();
}

void NerioEventEmitter::beginEvent(uint64_t time, uint64_t pc)
{
    for (EventStream* stream : streams)
        stream->beginEvent(time, pc);
}

void NerioEventEmitter::emitEvent()
{
    endOnEachStream([](EventStream& stream) { stream.endEvent(true); });
}

void NerioEventEmitter::writeField(const NerioU64JsonEncodedKey& name, const std::string& value)
{
    for (EventStream* stream : streams)
        stream->writeField(name, value);
}

void NerioEventEmitter::writeField(const NerioU64JsonEncodedKey& name, const std::vector<uint64_t>& value)
{
    for (EventStream* stream : streams)
        stream->writeField(name, value);
}

void NerioEventEmitter::writeField(const NerioU64JsonEncodedKey& name, uint64_t value)
{
    for (EventStream* stream : streams)
        stream->writeField(name, value);
}

void NerioEventEmitter::writeField(const NerioU64JsonEncodedKey& name, bool value)
{
    for (EventStream* stream : streams)
        stream->writeField(name, value);
}

NerioErrorCode NerioEventEmitter::create(void* context, EventStream*& stream, const EventSourceInfo&,
                                         const std::vector<std::string>&)
{
    return static_cast<NerioEventEmitter*>(context)->createStream(stream);
}

NerioErrorCode NerioEventEmitter::createStream(EventStream*& stream)
{
    stream = new NerioEventStream(this);
    return E_ok;
}

EventStreamCreator NerioEventEmitter::getCreator()
{
    EventStreamCreator creator;
    creator.context = this;
    creator.function = &NerioEventEmitter::create;
    return creator;
}

} // namespace r0main
} // namespace nerio
