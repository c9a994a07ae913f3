#include "nerio/environment/nerio_simulation_time_instance.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/environment/nerio_simulation_time_control.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/simulation_time_object.h"

namespace nerio {
namespace r0main {

namespace {

const char* const kClassName = "NerioSimulationTimeInstance";

const char* const kGetInfo =
    "{description:'Get the simulation time and whether it runs.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'}},"
    "errors:[], retval:{type:'SimulationTimeObject', description:'ticks, tickHz and running.'}}";
const char* const kRunInfo =
    "{description:'Let simulation time run; NERIO_SIMULATION_TIME_EVENT reports when it does.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'}},"
    "errors:[], retval:{type:'Null', description:'Nothing.'}}";
const char* const kStopInfo =
    "{description:'Stop simulation time; NERIO_SIMULATION_TIME_EVENT reports when it has stopped.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'}},"
    "errors:[], retval:{type:'Null', description:'Nothing.'}}";

EventSourceInfo simulationTimeSource()
{
    EventSourceInfo source;
    source.name = "NERIO_SIMULATION_TIME_EVENT";
    source.description = "Simulation time started or stopped running.";
    source.addField("RUNNING", "bool", 1, "Whether simulation time runs.");
    return source;
}

} // namespace

NerioSimulationTimeInstance::NerioSimulationTimeInstance(NerioInProcessEnvironment& environment)
    : NerioEnvironmentInstance(environment, NerioInProcessEnvironment::kSimulationTimeInstId, kName),
      simulationTimeEvent(addEventSource(simulationTimeSource()))
{
    NerioFunctionDecoder& decoder = getFunctionDecoder();
    decoder.registerFunction(this, "simulationTime_get", &NerioSimulationTimeInstance::simulationTime_get, kGetInfo,
                             kClassName);
    decoder.registerFunction(this, "simulationTime_run", &NerioSimulationTimeInstance::simulationTime_run, kRunInfo,
                             kClassName);
    decoder.registerFunction(this, "simulationTime_stop", &NerioSimulationTimeInstance::simulationTime_stop,
                             kStopInfo, kClassName);
}

void NerioSimulationTimeInstance::publishRunning(bool running, uint64_t ticks)
{
    emit(simulationTimeEvent, ticks, [&](NerioEventEmitter& out) { out.writeField(kRunningKey, running); });
}

void NerioSimulationTimeInstance::simulationTime_get(NerioReceivedRequest& request)
{
    SimulationTimeObject time;
    time.ticks = environment.getSimulationTicks();
    time.tickHz = environment.getSimulationTickHz();
    time.running = environment.isSimulationTimeRunning();
    NerioU64JsonWriter& out = request.beginResult();
    out.writeSimulationTimeObject(time);
    getFunctionDecoder().sendResponse(request, request.endResponse());
}

void NerioSimulationTimeInstance::simulationTime_run(NerioReceivedRequest& request)
{
    // Answered first: the caller then waits for the event that reports
    // the change.
    getFunctionDecoder().sendResponse(request, request.finishEmptyResult());
    if (NerioSimulationTimeControl* control = environment.getSimulationTimeControl())
        control->run();
    else
        environment.notifySimulationTimeRunning(true);
}

void NerioSimulationTimeInstance::simulationTime_stop(NerioReceivedRequest& request)
{
    getFunctionDecoder().sendResponse(request, request.finishEmptyResult());
    if (NerioSimulationTimeControl* control = environment.getSimulationTimeControl())
        control->stop();
    else
        environment.notifySimulationTimeRunning(false);
}

} // namespace r0main
} // namespace nerio
