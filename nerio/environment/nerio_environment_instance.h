// An instance of the in-process environment itself (the instance registry,
// simulation time): a NerioInstance that the registry knows from the start
// under a fixed id. Its global event sources live in the instance's event
// add-on like those of every instance; events go out through one emitter
// per source.
//
// Clients call these instances from any thread while the environment
// publishes on others: their requests and their publishing hold one lock,
// shared by all of the environment's instances so that no two of them can
// wait for each other (NerioInProcessEnvironment::holdingBuiltInLock). The
// events are sent after the lock is released.
#pragma once

#include "nerio/events/nerio_event_emitter.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/instance/nerio_interface.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace nerio {
namespace r0main {

class NerioInProcessEnvironment;
class NerioInstanceEvent;
struct EventSourceInfo;

class NerioEnvironmentInstance {
public:
    NerioEnvironmentInstance(NerioInProcessEnvironment& environment, uint64_t instId, const std::string& name);
    virtual ~NerioEnvironmentInstance();
    NerioEnvironmentInstance(const NerioEnvironmentInstance&) = delete;
    NerioEnvironmentInstance& operator=(const NerioEnvironmentInstance&) = delete;

    uint64_t instanceId() const { return instance.instanceId(); }
    const std::string& instanceName() const { return instance.instanceName(); }
    // Where the environment delivers the messages for this instance.
    NerioInterface& getReceiver() { return receiver; }
    NerioFunctionDecoder& getFunctionDecoder() { return instance.getFunctionDecoder(); }
    NerioCallAdapter& quietCallAdapter() { return instance.quietCallAdapter(); }
    NerioLog& getLog() { return instance.getLog(); }
    const std::map<std::string, NerioValue>& getProperties() const { return instance.getProperties(); }
    NerioInstanceEvent& getEventAddOn() { return events; }

    // The streams whose callbacks go to ecInstId end (an instance that left).
    void dropStreamsOf(uint64_t ecInstId);
    size_t streamCount(const std::string& sourceName);

protected:
    // Sources are numbered in the order they are added (evSrcId); the
    // source's events go out through the emitter answered.
    NerioEventEmitter& addEventSource(const EventSourceInfo& source);
    // Runs writeFields(emitter) inside one event of the emitter's streams,
    // under the lock, and sends it once the lock is released; nothing when
    // no stream is enabled.
    void emit(NerioEventEmitter& emitter, uint64_t time, const std::function<void(NerioEventEmitter&)>& writeFields);

    NerioInProcessEnvironment& environment;

private:
    // Requests under the lock; responses pass at once, since their waiter
    // may hold it.
    class Receiver : public NerioInterface {
    public:
        explicit Receiver(NerioEnvironmentInstance& owner) : owner(owner) {}
        void nerioHandleMessage(const uint64_t* message) override;

    private:
        NerioEnvironmentInstance& owner;
    };

    NerioInstance instance;
    NerioInstanceEvent& events;
    std::deque<NerioEventEmitter> emitters;
    Receiver receiver{*this};
};

} // namespace r0main
} // namespace nerio
