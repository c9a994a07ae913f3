// A Nerio environment inside the process: it carries messages between the
// instances (by the target instance id of requests and the caller id of
// responses), keeps the instance registry (instance 0) and answers the
// simulation-time functions (instance 1), with their global events
// NERIO_INSTANCE_REGISTRY_CHANGED, NERIO_SHUTDOWN_LEAVE and
// NERIO_SIMULATION_TIME_EVENT.
//
// Messages are delivered at once, on the sending thread. For tests of other
// thread arrangements it can hold every message instead, until a thread
// delivers the held ones (deliverHeldMessages, or processMessages on a
// thread given a message queue). A thread without a queue that waits for
// a response is told to wait for another thread to deliver it.
//
// Nothing a peer sends escapes as an exception: undeliverable requests are
// answered with an error, everything else undeliverable is logged and
// dropped.
//
// The environment's own instances answer requests and publish holding one
// lock; their events go out after this thread's outermost hold has ended,
// in the order they were published (NerioEventOutbox). No subscriber's
// callback runs under the lock, and a callback may call anything of the
// environment and of its instance. An event that is on its way to an
// instance's channel ends before unregisterChannel lets the instance go.
#pragma once

#include "nerio/codec/nerio_log.h"
#include "nerio/events/nerio_event_outbox.h"
#include "nerio/instance/nerio_connection_interface.h"
#include "nerio/instance/nerio_interface.h"
#include "nerio/records/instance_info.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace nerio {
namespace r0main {

class NerioGlobalInstance;
class NerioSimulationTimeInstance;
class NerioSimulationTimeControl;

class NerioInProcessEnvironment : public NerioConnectionInterface {
public:
    static constexpr uint64_t kGlobalInstId = 0;
    static constexpr uint64_t kSimulationTimeInstId = 1;
    static constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

    NerioInProcessEnvironment();
    ~NerioInProcessEnvironment() override;
    NerioInProcessEnvironment(const NerioInProcessEnvironment&) = delete;
    NerioInProcessEnvironment& operator=(const NerioInProcessEnvironment&) = delete;

    // NerioConnectionInterface.
    uint64_t registerChannel(NerioInterface* receiver) override;
    void unregisterChannel(uint64_t channelId) override;
    int32_t processMessages(bool waitForMessage) override;
    NerioInterface* getSystemInterface() override;

    // Simulation time. Without a control the environment keeps a run flag
    // of its own that simulationTime_run and _stop switch.
    void setSimulationTimeControl(NerioSimulationTimeControl* control);
    NerioSimulationTimeControl* getSimulationTimeControl() const { return timeControl; }
    // Publishes NERIO_SIMULATION_TIME_EVENT when the state changed.
    void notifySimulationTimeRunning(bool running);
    bool isSimulationTimeRunning();
    uint64_t getSimulationTicks();
    uint64_t getSimulationTickHz();

    // Publishes NERIO_SHUTDOWN_LEAVE: the instances stop unregistering.
    void shutdown();

    // The registry. Ids are given in increasing order from 2 on (or from
    // the next id set), never reused.
    void setNextInstanceId(uint64_t instId);
    std::vector<InstanceInfo> getRegisteredInstances();
    bool isRegistered(uint64_t instId);
    // 0 on success, else the error code with its message.
    int32_t addInstance(const std::string& name, uint64_t channelId, bool uniquify, InstanceInfo& info,
                        std::string& errorMessage);
    bool removeInstance(uint64_t instId);

    // Delivery. Every message sent into the system passes here: by its
    // instance id, or to the receiver of a channel when one is given (the
    // answer to a registration, whose caller has no instance id yet).
    void route(const uint64_t* message, uint64_t channelId = kNone);

    // Held delivery for tests.
    void setHoldMessages(bool hold);
    size_t heldMessageCount();
    // Delivers on the calling thread until nothing is held; answers how
    // many messages went out.
    size_t deliverHeldMessages();
    // processMessages on the calling thread delivers held messages.
    void attachMessageQueue();
    void detachMessageQueue();

    // Sees every message the environment delivers, before delivery.
    void setMessageObserver(std::function<void(const uint64_t* message)> observer);

    NerioGlobalInstance& globalInstance() { return *global; }
    NerioSimulationTimeInstance& simulationTimeInstance() { return *simulationTime; }
    NerioLog& getLog() { return log; }

private:
    friend class NerioEnvironmentInstance;
    class Router;
    struct HeldMessage {
        std::vector<uint64_t> words;
        uint64_t channelId;
    };

    void hold(const uint64_t* message, uint64_t channelId);
    void deliver(const uint64_t* message, uint64_t channelId);
    void deliverTo(NerioInterface* receiver, const uint64_t* message);
    NerioInterface* receiverOfInstance(uint64_t instId);
    bool currentThreadHasQueue();
    // For the environment's own instances: runs body holding their lock;
    // the events queued meanwhile (queueEvent) are sent once this thread's
    // outermost hold has ended.
    template <class Body>
    auto holdingBuiltInLock(Body body) -> decltype(body());
    // Under holdingBuiltInLock: the emitter's begun event, finished on its
    // streams, waits to be sent.
    void queueEvent(NerioEventEmitter& emitter);
    void lockBuiltIn();
    // Answers whether this thread's outermost hold has ended with events
    // to send.
    bool unlockBuiltIn();
    void sendQueuedEvents(bool afterFailure);
    void sendEvent(NerioEventOutbox::Event& event);

    NerioLog log;
    std::unique_ptr<Router> router;
    std::mutex mutex;
    std::map<uint64_t, NerioInterface*> channels;
    uint64_t nextChannelId = 1;
    struct Entry {
        InstanceInfo info;
        uint64_t channelId;
    };
    std::map<uint64_t, Entry> instances;
    uint64_t nextInstanceId = 2;
    bool holding = false;
    std::deque<HeldMessage> held;
    std::set<std::thread::id> queueThreads;
    std::condition_variable heldCondition;
    std::function<void(const uint64_t*)> observer;
    NerioSimulationTimeControl* timeControl = nullptr;
    bool ownRunning = false;
    bool reportedRunning = false;
    // Held by the environment's own instances while they answer requests
    // and publish (one for both, so that neither waits for the other).
    std::recursive_mutex builtInLock;
    // Guarded by builtInLock: the holder's depth, and whether it queued
    // events.
    unsigned builtInDepth = 0;
    bool eventsQueued = false;
    NerioEventOutbox outbox;
    // Guarded by mutex: the channels an event is being delivered to (one
    // thread sends events at a time), and the channels that are closing.
    std::multiset<uint64_t> eventChannels;
    std::thread::id eventThread;
    std::set<uint64_t> closingChannels;
    std::condition_variable eventDone;
    std::unique_ptr<NerioGlobalInstance> global;
    std::unique_ptr<NerioSimulationTimeInstance> simulationTime;
};

template <class Body>
auto NerioInProcessEnvironment::holdingBuiltInLock(Body body) -> decltype(body())
{
    lockBuiltIn();
    bool held = true;
    try {
        if constexpr (std::is_void<decltype(body())>::value) {
            body();
            held = false;
            if (unlockBuiltIn())
                sendQueuedEvents(false);
        } else {
            decltype(auto) result = body();
            held = false;
            if (unlockBuiltIn())
                sendQueuedEvents(false);
            return result;
        }
    } catch (...) {
        // Events queued before the failure still go out; the failure is
        // what the caller hears of.
        if (held && unlockBuiltIn())
            sendQueuedEvents(true);
        throw;
    }
}

} // namespace r0main
} // namespace nerio
