// The instance's side of the environment's global events: the
// subscriptions to NERIO_INSTANCE_REGISTRY_CHANGED, NERIO_SHUTDOWN_LEAVE
// and NERIO_SIMULATION_TIME_EVENT, their callbacks, the simulation run
// state with its run, stop and wait operations, and the answer to a
// pending synchronous step.
#include "nerio/instance/nerio_instance.h"

#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_interface.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/simulation_time_object.h"
#include "nerio/support/nerio_error_exception.h"

#include <chrono>

namespace nerio {
namespace r0main {

// The state mutex, remembering its holder so that a report delivered to
// the holding thread itself updates the state without locking again.
class NerioInstance::StateLock {
public:
    explicit StateLock(NerioInstance& owner) : owner(owner), lock(owner.stateMutex) { markHeld(); }
    ~StateLock() { owner.stateMutexOwner.store(std::thread::id()); }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    template <class Predicate>
    void wait(Predicate done)
    {
        while (!done()) {
            owner.stateMutexOwner.store(std::thread::id());
            owner.stateCondition.wait(lock);
            markHeld();
        }
    }

    template <class Predicate>
    bool waitFor(double seconds, Predicate done)
    {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
        while (!done()) {
            owner.stateMutexOwner.store(std::thread::id());
            const std::cv_status status = owner.stateCondition.wait_until(lock, deadline);
            markHeld();
            if (status == std::cv_status::timeout)
                return done();
        }
        return true;
    }

private:
    void markHeld() { owner.stateMutexOwner.store(std::this_thread::get_id()); }

    NerioInstance& owner;
    std::unique_lock<std::mutex> lock;
};

namespace {

const char* const kRegistryChangedSource = "NERIO_INSTANCE_REGISTRY_CHANGED";
const char* const kShutdownLeaveSource = "NERIO_SHUTDOWN_LEAVE";
const char* const kSimulationTimeSource = "NERIO_SIMULATION_TIME_EVENT";

// Creates the stream of one global event source on its instance; answers
// its esId.
uint64_t subscribe(NerioCallAdapter& adapter, uint64_t publisher, const char* sourceName, uint64_t ownId,
                   const char* callback, const std::vector<std::string>* fields)
{
    EventSourceInfo source;
    adapter.event_getEventSource(publisher, source, sourceName);
    uint64_t esId = NerioInstance::kNone;
    adapter.eventStream_create(publisher, esId, source.evSrcId, ownId, fields, callback, false, 0, nullptr, false,
                               false, false, nullptr, 0, false);
    return esId;
}

} // namespace

void NerioInstance::addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(GlobalEventCallback callback)
{
    registryChangedCallbacks.push_back(std::move(callback));
    subscribeInstanceRegistryChanged();
}

void NerioInstance::setCallback_NERIO_SHUTDOWN_LEAVE(GlobalEventCallback callback)
{
    shutdownCallback = std::move(callback);
    subscribeShutdownLeave();
}

void NerioInstance::setCallback_NERIO_SIMULATION_TIME_EVENT(GlobalEventCallback callback)
{
    simulationTimeCallback = std::move(callback);
    subscribeSimulationTimeEvent();
}

void NerioInstance::subscribeInstanceRegistryChanged()
{
    if (registryChangedStreamId != kNone)
        return;
    registryChangedStreamId = subscribe(raisingAdapter, NerioCallAdapter::kRegistryInstId, kRegistryChangedSource,
                                        instanceId(), "ec_NerioInstance_NERIO_INSTANCE_REGISTRY_CHANGED", nullptr);
}

void NerioInstance::subscribeShutdownLeave()
{
    if (shutdownLeaveStreamId != kNone)
        return;
    shutdownLeaveStreamId = subscribe(raisingAdapter, NerioCallAdapter::kRegistryInstId, kShutdownLeaveSource,
                                      instanceId(), "ec_NerioInstance_NERIO_SHUTDOWN_LEAVE", nullptr);
}

// The calls go out under the subscription mutex, never under the state
// mutex: a report may reach this thread while a call is on its way (its
// sender has let go of its own lock), and the report handler takes the
// state mutex.
void NerioInstance::subscribeSimulationTimeEvent()
{
    const std::lock_guard<std::mutex> subscribing(subscriptionMutex);
    if (simulationTimeStreamId != kNone)
        return;
    const std::vector<std::string> fields{"RUNNING"};
    simulationTimeStreamId =
        subscribe(raisingAdapter, NerioCallAdapter::kSimulationTimeInstId, kSimulationTimeSource, instanceId(),
                  "ec_NerioInstance_NERIO_SIMULATION_TIME_EVENT", &fields);
    uint64_t reportsBefore = 0;
    {
        StateLock lock(*this);
        if (endedSimulationTimeStreamId == simulationTimeStreamId)
            endedSimulationTimeStreamId = kNone;
        reportsBefore = simulationTimeReports;
    }
    SimulationTimeObject time;
    raisingAdapter.simulationTime_get(time);
    StateLock lock(*this);
    // A report that came in meanwhile wins: a change that the answer shows
    // and the report does not is still to be reported.
    if (simulationTimeReports == reportsBefore)
        runState.running = time.running;
}

void NerioInstance::unsubscribeSimulationTimeEvent()
{
    const std::lock_guard<std::mutex> subscribing(subscriptionMutex);
    uint64_t ended = kNone;
    if (simulationTimeStreamId != kNone) {
        raisingAdapter.eventStream_destroy(NerioCallAdapter::kSimulationTimeInstId, simulationTimeStreamId);
        ended = simulationTimeStreamId;
        simulationTimeStreamId = kNone;
    }
    // Still under the subscription mutex: a subscription made next on
    // another thread sets the state it reads after this. A report that the
    // environment sent before the stream ended may still arrive.
    StateLock lock(*this);
    if (ended != kNone)
        endedSimulationTimeStreamId = ended;
    runState.running = false;
}

bool NerioInstance::isSimulationTimeRunning()
{
    subscribeSimulationTimeEvent();
    StateLock lock(*this);
    return runState.running;
}

void NerioInstance::clearRunStateFlags()
{
    StateLock lock(*this);
    runState.sawRunning = false;
    runState.sawStopped = false;
}

void NerioInstance::runSimulationTime()
{
    subscribeSimulationTimeEvent();
    {
        StateLock lock(*this);
        if (runState.running)
            return;
        runState.sawRunning = false;
        runState.sawStopped = false;
    }
    raisingAdapter.simulationTime_run();
    waitUntilSimulationTimeRunning();
}

bool NerioInstance::runSimulationTimeAndWaitForStop(double timeoutSeconds)
{
    subscribeSimulationTimeEvent();
    {
        StateLock lock(*this);
        runState.sawRunning = false;
        runState.sawStopped = false;
    }
    raisingAdapter.simulationTime_run();
    return waitForSimulationTimeStop(timeoutSeconds);
}

void NerioInstance::stopSimulationTime()
{
    subscribeSimulationTimeEvent();
    {
        StateLock lock(*this);
        if (!runState.running)
            return;
        runState.sawRunning = false;
        runState.sawStopped = false;
    }
    raisingAdapter.simulationTime_stop();
    waitForSimulationTimeStop(0);
}

void NerioInstance::waitUntilSimulationTimeRunning()
{
    StateLock lock(*this);
    lock.wait([this] { return runState.sawRunning; });
}

bool NerioInstance::waitForSimulationTimeStop(double timeoutSeconds)
{
    StateLock lock(*this);
    if (timeoutSeconds > 0)
        return lock.waitFor(timeoutSeconds, [this] { return runState.sawStopped; });
    lock.wait([this] { return runState.sawStopped; });
    return true;
}

NerioInstance::RunState NerioInstance::getRunState()
{
    if (stateMutexOwner.load() == std::this_thread::get_id())
        return runState;
    StateLock lock(*this);
    return runState;
}

void NerioInstance::setPendingSyncStepResponse(uint64_t requestId, uint64_t evBufId)
{
    pendingStepRequestId = requestId;
    pendingStepBufferId = evBufId;
}

void NerioInstance::withdrawPendingSyncStep(uint64_t requestId)
{
    if (pendingStepRequestId == requestId) {
        pendingStepRequestId = kNone;
        pendingStepBufferId = 0;
    }
}

NerioErrorCode NerioInstance::ec_NerioInstance_NERIO_SHUTDOWN_LEAVE(uint64_t esId, const NerioEventFields& fields,
                                                                    uint64_t time, uint64_t sInstId, bool syncEc,
                                                                    std::string& errorMessage)
{
    // The system is going away: nothing is destroyed or unregistered later.
    registered = false;
    if (shutdownCallback)
        return shutdownCallback(esId, fields, time, sInstId, syncEc, errorMessage);
    return E_ok;
}

NerioErrorCode NerioInstance::ec_NerioInstance_NERIO_SIMULATION_TIME_EVENT(uint64_t esId,
                                                                           const NerioEventFields& fields,
                                                                           uint64_t time, uint64_t sInstId,
                                                                           bool syncEc, std::string& errorMessage)
{
    auto it = fields.find("RUNNING");
    const bool running = it != fields.end() && it->second.toBool(false);
    auto record = [&] {
        if (esId != endedSimulationTimeStreamId) {
            ++simulationTimeReports;
            runState.running = running;
        }
        if (running)
            runState.sawRunning = true;
        else
            runState.sawStopped = true;
    };
    if (stateMutexOwner.load() == std::this_thread::get_id()) {
        record(); // this thread holds the mutex further up its stack
    } else {
        StateLock lock(*this);
        record();
    }
    stateCondition.notify_all();
    if (!running && pendingStepRequestId != kNone && eventAddOn != nullptr)
        answerPendingSyncStep();
    if (simulationTimeCallback)
        return simulationTimeCallback(esId, fields, time, sInstId, syncEc, errorMessage);
    return E_ok;
}

void NerioInstance::answerPendingSyncStep()
{
    const uint64_t requestId = pendingStepRequestId;
    const uint64_t evBufId = pendingStepBufferId;
    pendingStepRequestId = kNone;
    pendingStepBufferId = 0;
    // A step asked for by a notification wants no answer (id 0 is no
    // request of any caller).
    if (requestId != 0 && systemInterface != nullptr) {
        if (const uint64_t* response = eventAddOn->eventBufferResponse(evBufId, requestId)) {
            systemInterface->nerioHandleMessage(response);
        } else if (evBufId == kNone) {
            NerioU64JsonWriter words;
            NerioU64JsonWriter::Container message = words.beginResponse(requestId >> 32);
            message.setRequestId(requestId);
            words.truncate(message.getIndex() + 4);
            NerioU64JsonWriter::Container result = words.beginContainer();
            result.endObject();
            message.endResponse();
            systemInterface->nerioHandleMessage(words.data());
        } else {
            NerioU64JsonWriter words;
            systemInterface->nerioHandleMessage(words.writeErrorResponse(
                requestId, E_unknown_event_buffer_id, "Unknown event buffer id (in NERIO_SIMULATION_TIME_EVENT)"));
        }
    }
    if (eventAddOn != nullptr)
        eventAddOn->clearEventBuffer(evBufId);
}

NerioErrorCode NerioInstance::ec_NerioInstance_NERIO_INSTANCE_REGISTRY_CHANGED(uint64_t esId,
                                                                               const NerioEventFields& fields,
                                                                               uint64_t time, uint64_t sInstId,
                                                                               bool syncEc, std::string& errorMessage)
{
    NerioErrorCode status = E_ok;
    // By index: a callback may add callbacks.
    for (size_t i = 0; i < registryChangedCallbacks.size(); ++i) {
        const GlobalEventCallback callback = registryChangedCallbacks[i];
        if (!callback)
            continue;
        try {
            const NerioErrorCode code = callback(esId, fields, time, sInstId, syncEc, errorMessage);
            if (code != E_ok && status == E_ok)
                status = code;
        } catch (const NerioErrorException& error) {
            status = error.getErrorCode();
        }
    }
    if (status != E_ok)
        log.warning("Bad status from one or more callback functions for NERIO_INSTANCE_REGISTRY_CHANGED event\n");
    return status;
}

} // namespace r0main
} // namespace nerio
