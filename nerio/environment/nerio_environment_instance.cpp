#include "nerio/environment/nerio_environment_instance.h"

#include "nerio/codec/u64json_message_words.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/events/event_source_entry.h"
#include "nerio/events/event_stream.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_instance_add_ons.h"
#include "nerio/records/event_source_info.h"

namespace nerio {
namespace r0main {

namespace {

// Streams of the emitter given as context; a field that the source does
// not have is refused.
NerioErrorCode createStream(void* context, EventStream*& stream, const EventSourceInfo& source,
                            const std::vector<std::string>& fields)
{
    for (const std::string& field : fields) {
        if (source.findField(field) == nullptr)
            return E_unknown_event_field;
    }
    return static_cast<NerioEventEmitter*>(context)->createStream(stream);
}

} // namespace

NerioEnvironmentInstance::NerioEnvironmentInstance(NerioInProcessEnvironment& environment, uint64_t instId,
                                                   const std::string& name)
    : environment(environment),
      instance(&environment, std::string(), 0),
      events(instance.getAddOns().getEvent())
{
    instance.assumeBuiltInIdentity(instId, name);
    // The registry reports instances that leave to these instances itself.
    events.reportRegistryChangesDirectly();
}

NerioEnvironmentInstance::~NerioEnvironmentInstance() = default;

void NerioEnvironmentInstance::Receiver::nerioHandleMessage(const uint64_t* message)
{
    if (nerioIsResponseHeader(message[0])) {
        owner.getFunctionDecoder().nerioHandleMessage(message);
        return;
    }
    owner.environment.holdingBuiltInLock([&] { owner.getFunctionDecoder().nerioHandleMessage(message); });
}

NerioEventEmitter& NerioEnvironmentInstance::addEventSource(const EventSourceInfo& source)
{
    return environment.holdingBuiltInLock([&]() -> NerioEventEmitter& {
        emitters.emplace_back();
        EventSourceEntry& entry = events.addEventSource(source.name, source.isHidden);
        const uint64_t evSrcId = entry.info.evSrcId;
        entry.info = source;
        entry.info.evSrcId = evSrcId;
        entry.creator.context = &emitters.back();
        entry.creator.function = &createStream;
        return emitters.back();
    });
}

void NerioEnvironmentInstance::emit(NerioEventEmitter& emitter, uint64_t time,
                                    const std::function<void(NerioEventEmitter&)>& writeFields)
{
    environment.holdingBuiltInLock([&] {
        if (emitter.empty())
            return;
        emitter.beginEvent(time, NerioInstance::kNone);
        writeFields(emitter);
        environment.queueEvent(emitter);
    });
}

void NerioEnvironmentInstance::dropStreamsOf(uint64_t ecInstId)
{
    environment.holdingBuiltInLock([&] {
        NerioEventFields fields;
        fields["EVENT"] = NerioValue("removed");
        fields["INST_ID"].setU64(ecInstId);
        std::string ignored;
        events.onRegistryChanged(NerioInstance::kNone, fields, environment.getSimulationTicks(), instanceId(),
                                 false, ignored);
    });
}

size_t NerioEnvironmentInstance::streamCount(const std::string& sourceName)
{
    return environment.holdingBuiltInLock([&] {
        size_t count = 0;
        for (uint64_t esId = 0; esId < events.getStreamTableSize(); ++esId) {
            const EventStream* stream = events.getEventStream(esId);
            if (stream != nullptr && stream->getSource() != nullptr && stream->getSource()->info.name == sourceName)
                ++count;
        }
        return count;
    });
}

} // namespace r0main
} // namespace nerio
