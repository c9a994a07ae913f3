#include "nerio/environment/nerio_in_process_environment.h"

#include "nerio/codec/nerio_request.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/u64json_message_words.h"
#include "nerio/environment/nerio_global_instance.h"
#include "nerio/environment/nerio_simulation_time_control.h"
#include "nerio/environment/nerio_simulation_time_instance.h"
#include "nerio/instance/nerio_function_decoder.h"
#include "nerio/support/nerio_error_exception.h"
#include "nerio/support/nerio_number_utils.h"

#include <chrono>

namespace nerio {
namespace r0main {

namespace {

// Header, request id and instance id at least.
constexpr uint64_t kMinMessageWords = 3;
// How long a waiting queue thread sleeps before its sender looks again.
constexpr std::chrono::milliseconds kQueueWait(10);

uint64_t messageLength(const uint64_t* message) { return message[0] & kU64JsonLow48Mask; }

bool isMessage(const uint64_t* message)
{
    return message != nullptr && (nerioIsRequestHeader(message[0]) || nerioIsResponseHeader(message[0])) &&
           messageLength(message) >= kMinMessageWords;
}

} // namespace

// The system interface of every instance: each message sent goes through it.
class NerioInProcessEnvironment::Router : public NerioInterface {
public:
    explicit Router(NerioInProcessEnvironment& environment) : environment(environment) {}
    void nerioHandleMessage(const uint64_t* message) override { environment.route(message); }

private:
    NerioInProcessEnvironment& environment;
};

NerioInProcessEnvironment::NerioInProcessEnvironment()
    : log("NerioInProcessEnvironment"),
      router(new Router(*this)),
      outbox([this](NerioEventOutbox::Event& event) { sendEvent(event); })
{
    global.reset(new NerioGlobalInstance(*this));
    simulationTime.reset(new NerioSimulationTimeInstance(*this));
    instances[kGlobalInstId] = Entry{InstanceInfo{kGlobalInstId, NerioGlobalInstance::kName, {}}, kNone};
    instances[kSimulationTimeInstId] =
        Entry{InstanceInfo{kSimulationTimeInstId, NerioSimulationTimeInstance::kName, {}}, kNone};
}

NerioInProcessEnvironment::~NerioInProcessEnvironment() = default;

uint64_t NerioInProcessEnvironment::registerChannel(NerioInterface* receiver)
{
    std::lock_guard<std::mutex> lock(mutex);
    const uint64_t id = nextChannelId++;
    channels[id] = receiver;
    return id;
}

void NerioInProcessEnvironment::unregisterChannel(uint64_t channelId)
{
    std::unique_lock<std::mutex> lock(mutex);
    // An event on its way to the receiver reaches it first; none sets out
    // meanwhile. The thread that sends it may close the channel itself,
    // from inside the callback.
    closingChannels.insert(channelId);
    eventDone.wait(lock, [this, channelId] {
        return eventChannels.count(channelId) == 0 || eventThread == std::this_thread::get_id();
    });
    closingChannels.erase(channelId);
    channels.erase(channelId);
}

NerioInterface* NerioInProcessEnvironment::getSystemInterface() { return router.get(); }

bool NerioInProcessEnvironment::currentThreadHasQueue()
{
    std::lock_guard<std::mutex> lock(mutex);
    return queueThreads.count(std::this_thread::get_id()) != 0;
}

int32_t NerioInProcessEnvironment::processMessages(bool waitForMessage)
{
    if (!currentThreadHasQueue())
        return E_current_thread_does_not_have_a_message_queue;
    if (deliverHeldMessages() == 0 && waitForMessage) {
        std::unique_lock<std::mutex> lock(mutex);
        heldCondition.wait_for(lock, kQueueWait, [this] { return !held.empty(); });
        lock.unlock();
        deliverHeldMessages();
    }
    return E_ok;
}

void NerioInProcessEnvironment::attachMessageQueue()
{
    std::lock_guard<std::mutex> lock(mutex);
    queueThreads.insert(std::this_thread::get_id());
}

void NerioInProcessEnvironment::detachMessageQueue()
{
    std::lock_guard<std::mutex> lock(mutex);
    queueThreads.erase(std::this_thread::get_id());
}

void NerioInProcessEnvironment::setHoldMessages(bool value)
{
    std::lock_guard<std::mutex> lock(mutex);
    holding = value;
}

size_t NerioInProcessEnvironment::heldMessageCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return held.size();
}

size_t NerioInProcessEnvironment::deliverHeldMessages()
{
    size_t count = 0;
    for (;;) {
        HeldMessage next;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (held.empty())
                return count;
            next = std::move(held.front());
            held.pop_front();
        }
        deliver(next.words.data(), next.channelId);
        ++count;
    }
}

void NerioInProcessEnvironment::setMessageObserver(std::function<void(const uint64_t*)> function)
{
    std::lock_guard<std::mutex> lock(mutex);
    observer = std::move(function);
}

void NerioInProcessEnvironment::route(const uint64_t* message, uint64_t channelId)
{
    if (!isMessage(message)) {
        log.error("Dropped a message that is no Nerio message.\n");
        return;
    }
    bool hold = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        hold = holding;
    }
    if (hold)
        this->hold(message, channelId);
    else
        deliver(message, channelId);
}

void NerioInProcessEnvironment::hold(const uint64_t* message, uint64_t channelId)
{
    HeldMessage entry;
    entry.words.assign(message, message + messageLength(message));
    entry.channelId = channelId;
    {
        std::lock_guard<std::mutex> lock(mutex);
        held.push_back(std::move(entry));
    }
    heldCondition.notify_all();
}

NerioInterface* NerioInProcessEnvironment::receiverOfInstance(uint64_t instId)
{
    if (instId == kGlobalInstId)
        return &global->getReceiver();
    if (instId == kSimulationTimeInstId)
        return &simulationTime->getReceiver();
    std::lock_guard<std::mutex> lock(mutex);
    auto entry = instances.find(instId);
    if (entry == instances.end())
        return nullptr;
    auto channel = channels.find(entry->second.channelId);
    return channel == channels.end() ? nullptr : channel->second;
}

void NerioInProcessEnvironment::deliver(const uint64_t* message, uint64_t channelId)
{
    std::function<void(const uint64_t*)> watch;
    {
        std::lock_guard<std::mutex> lock(mutex);
        watch = observer;
    }
    if (watch)
        watch(message);
    if (channelId != kNone) {
        NerioInterface* receiver = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto channel = channels.find(channelId);
            if (channel != channels.end())
                receiver = channel->second;
        }
        if (receiver == nullptr)
            log.warning("Dropped a message for channel %llu, which is gone.\n",
                        static_cast<unsigned long long>(channelId));
        else
            deliverTo(receiver, message);
        return;
    }
    // Requests go to their target, responses back to their caller: both
    // are named by word 2.
    const uint64_t instId = message[2];
    NerioInterface* receiver = receiverOfInstance(instId);
    if (receiver != nullptr) {
        deliverTo(receiver, message);
        return;
    }
    if ((message[0] >> 56) == (kU64JsonRequestType >> 56)) {
        NerioU64JsonWriter answer;
        answer.writeErrorResponse(message[1], E_unknown_instance_id,
                                  "Unknown instance id " + toDecimalString(instId) + ".");
        deliver(answer.data(), kNone);
        return;
    }
    log.warning("Dropped a %s for instance %llu, which is not registered.\n",
                nerioIsResponseHeader(message[0]) ? "response" : "notification",
                static_cast<unsigned long long>(instId));
}

void NerioInProcessEnvironment::deliverTo(NerioInterface* receiver, const uint64_t* message)
{
    try {
        receiver->nerioHandleMessage(message);
    } catch (const NerioErrorException& error) {
        log.error("Delivering a message failed: %s\n", error.what());
    }
}

void NerioInProcessEnvironment::lockBuiltIn()
{
    builtInLock.lock();
    ++builtInDepth;
}

bool NerioInProcessEnvironment::unlockBuiltIn()
{
    bool send = false;
    if (--builtInDepth == 0) {
        send = eventsQueued;
        eventsQueued = false;
    }
    builtInLock.unlock();
    return send;
}

void NerioInProcessEnvironment::queueEvent(NerioEventEmitter& emitter)
{
    outbox.take(emitter);
    eventsQueued = true;
}

void NerioInProcessEnvironment::sendQueuedEvents(bool afterFailure)
{
    if (!afterFailure) {
        outbox.send();
        return;
    }
    try {
        outbox.send();
    } catch (...) {
        // The first failure is the one passed on.
    }
}

void NerioInProcessEnvironment::sendEvent(NerioEventOutbox::Event& event)
{
    uint64_t channelId = kNone;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto entry = instances.find(event.target);
        if (entry == instances.end())
            return; // the subscriber left after the event was published
        channelId = entry->second.channelId;
        if (channelId != kNone) {
            if (channels.count(channelId) == 0 || closingChannels.count(channelId) != 0)
                return;
            eventChannels.insert(channelId);
            eventThread = std::this_thread::get_id();
        }
    }
    struct Delivered {
        ~Delivered()
        {
            if (channelId == kNone)
                return;
            {
                std::lock_guard<std::mutex> lock(environment.mutex);
                environment.eventChannels.erase(environment.eventChannels.find(channelId));
                if (environment.eventChannels.empty())
                    environment.eventThread = std::thread::id();
            }
            environment.eventDone.notify_all();
        }
        NerioInProcessEnvironment& environment;
        uint64_t channelId;
    } delivered{*this, channelId};
    // A notification goes to the channel looked up, even when the
    // instance unregisters meanwhile; a request is answered through the
    // sender's pending requests.
    if (channelId == kNone || event.request->expectsResponse())
        NerioEventOutbox::sendThroughSender(event);
    else
        route(event.request->finishMessage(), channelId);
}

void NerioInProcessEnvironment::setNextInstanceId(uint64_t instId)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (instId > kSimulationTimeInstId)
        nextInstanceId = instId;
}

std::vector<InstanceInfo> NerioInProcessEnvironment::getRegisteredInstances()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<InstanceInfo> list;
    for (const auto& entry : instances)
        list.push_back(entry.second.info);
    return list;
}

bool NerioInProcessEnvironment::isRegistered(uint64_t instId)
{
    std::lock_guard<std::mutex> lock(mutex);
    return instances.count(instId) != 0;
}

int32_t NerioInProcessEnvironment::addInstance(const std::string& name, uint64_t channelId, bool uniquify,
                                               InstanceInfo& info, std::string& errorMessage)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (name.empty()) {
        errorMessage = "Invalid instance name (empty).";
        return E_invalid_instName;
    }
    if (channels.count(channelId) == 0) {
        errorMessage = "Unknown channel id " + toDecimalString(channelId) + ".";
        return E_invalid_context;
    }
    auto taken = [this](const std::string& candidate) {
        for (const auto& entry : instances) {
            if (entry.second.info.instName == candidate)
                return true;
        }
        return false;
    };
    std::string given = name;
    if (taken(given)) {
        if (!uniquify) {
            errorMessage = "Instance name '" + name + "' is already registered.";
            return E_instance_already_registered;
        }
        for (uint64_t n = 1; taken(given); ++n)
            given = name + "_" + toDecimalString(n);
    }
    info = InstanceInfo();
    info.instId = nextInstanceId++;
    info.instName = given;
    instances[info.instId] = Entry{info, channelId};
    return E_ok;
}

bool NerioInProcessEnvironment::removeInstance(uint64_t instId)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (instId == kGlobalInstId || instId == kSimulationTimeInstId || instances.erase(instId) == 0)
            return false;
    }
    global->dropStreamsOf(instId);
    simulationTime->dropStreamsOf(instId);
    return true;
}

void NerioInProcessEnvironment::setSimulationTimeControl(NerioSimulationTimeControl* control)
{
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        timeControl = control;
    }
    running = isSimulationTimeRunning();
    std::lock_guard<std::mutex> lock(mutex);
    reportedRunning = running;
}

bool NerioInProcessEnvironment::isSimulationTimeRunning()
{
    NerioSimulationTimeControl* control = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        control = timeControl;
        if (control == nullptr)
            return ownRunning;
    }
    return control->isRunning();
}

uint64_t NerioInProcessEnvironment::getSimulationTicks()
{
    NerioSimulationTimeControl* control = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        control = timeControl;
    }
    return control != nullptr ? control->getTicks() : 0;
}

uint64_t NerioInProcessEnvironment::getSimulationTickHz()
{
    NerioSimulationTimeControl* control = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        control = timeControl;
    }
    // Without a simulator, ticks are counted in picoseconds.
    return control != nullptr ? control->getTickHz() : 1000000000000ull;
}

void NerioInProcessEnvironment::notifySimulationTimeRunning(bool running)
{
    // The change and its report are queued under one hold, so reports go
    // out in the order of the changes. The time is read first: nothing
    // that may call out comes between the change and its report.
    holdingBuiltInLock([&] {
        const uint64_t ticks = getSimulationTicks();
        {
            std::lock_guard<std::mutex> lock(mutex);
            ownRunning = running;
            if (reportedRunning == running)
                return;
            reportedRunning = running;
        }
        simulationTime->publishRunning(running, ticks);
    });
}

void NerioInProcessEnvironment::shutdown() { global->publishShutdownLeave(); }

} // namespace r0main
} // namespace nerio
