// The instance's side of the environment's global events: the
// subscription to NERIO_SHUTDOWN_LEAVE made at registration and the three
// callbacks through which the environment reaches the instance.
#include "nerio/instance/nerio_instance.h"

#include "nerio/records/event_source_info.h"
#include "nerio/support/nerio_error_exception.h"

namespace nerio {
namespace r0main {

void NerioInstance::setCallback_NERIO_SHUTDOWN_LEAVE(GlobalEventCallback callback)
{
    shutdownCallback = std::move(callback);
    subscribeShutdownLeave();
}

void NerioInstance::subscribeShutdownLeave()
{
    if (shutdownLeaveStreamId != kNone)
        return;
    EventSourceInfo source;
    raisingAdapter.event_getEventSource(NerioCallAdapter::kRegistryInstId, source, "NERIO_SHUTDOWN_LEAVE");
    uint64_t esId = kNone;
    raisingAdapter.eventStream_create(NerioCallAdapter::kRegistryInstId, esId, source.evSrcId, instanceId(), nullptr,
                                      "ec_NerioInstance_NERIO_SHUTDOWN_LEAVE", false, 0, nullptr, false, false, false,
                                      nullptr, 0, false);
    shutdownLeaveStreamId = esId;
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
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        auto it = fields.find("RUNNING");
        runState.running = it != fields.end() && it->second.toBool(false);
        if (runState.running)
            runState.sawRunning = true;
        else
            runState.sawStopped = true;
    }
    stateCondition.notify_all();
    if (simulationTimeCallback)
        return simulationTimeCallback(esId, fields, time, sInstId, syncEc, errorMessage);
    return E_ok;
}

NerioErrorCode NerioInstance::ec_NerioInstance_NERIO_INSTANCE_REGISTRY_CHANGED(uint64_t esId,
                                                                               const NerioEventFields& fields,
                                                                               uint64_t time, uint64_t sInstId,
                                                                               bool syncEc, std::string& errorMessage)
{
    NerioErrorCode status = E_ok;
    for (const GlobalEventCallback& callback : registryChangedCallbacks) {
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
