#include "nerio/addons/nerio_instance_step.h"

#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_call_adapter.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

namespace {

const NerioU64JsonEncodedKey kStepsKey = makeEncodedKey("steps");
const NerioU64JsonEncodedKey kUnitKey = makeEncodedKey("unit");
const NerioU64JsonEncodedKey kEvBufIdKey = makeEncodedKey("evBufId");

[[noreturn]] void fail(NerioErrorCode code, const char* message) { throw NerioErrorExceptionString(code, message); }

} // namespace

NerioInstanceStep::NerioInstanceStep(NerioInstance* instance) : log("")
{
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstanceStep::~NerioInstanceStep() = default;

void NerioInstanceStep::attachTo(NerioInstance* value)
{
    instance = value;
    log.setName(instance->instanceName());
    using Self = NerioInstanceStep;
    static const struct {
        const char* name;
        void (Self::*handler)(NerioReceivedRequest&);
    } kFunctions[] = {
        {"step_setup", &Self::step_setup},
        {"step_getRemainingSteps", &Self::step_getRemainingSteps},
        {"step_getStepCounterValue", &Self::step_getStepCounterValue},
        {"step_syncStep", &Self::step_syncStep},
        {"step_syncStepSetup", &Self::step_syncStepSetup},
    };
    for (const auto& f : kFunctions)
        instance->registerFunction(this, f.name, f.handler, addOnFunctionDescription(f.name), "NerioInstanceStep");
}

std::string NerioInstanceStep::readUnit(NerioReceivedRequest& request)
{
    std::string unit = request.getOptionalStringArg(kUnitKey, "instruction");
    if (unit != "instruction" && unit != "cycle")
        fail(E_unit_not_supported, "The unit must be one of \"instruction\" or \"cycle\"");
    return unit;
}

void NerioInstanceStep::setRemainingSteps(uint64_t steps, const std::string& unit)
{
    const NerioErrorCode code = remainingSetDelegate(steps, unit);
    if (code != E_ok)
        fail(code, "Failed to set the remaining step count");
}

void NerioInstanceStep::answerNumber(NerioReceivedRequest& request, uint64_t value)
{
    NerioU64JsonWriter& out = request.beginResult();
    out.writeU64(value);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceStep::step_setup(NerioReceivedRequest& request)
{
    const uint64_t steps = request.getOptionalU64Arg(kStepsKey, 1);
    const std::string unit = readUnit(request);
    setRemainingSteps(steps, unit);
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceStep::step_getRemainingSteps(NerioReceivedRequest& request)
{
    const std::string unit = readUnit(request);
    uint64_t steps = 0;
    const NerioErrorCode code = remainingGetDelegate(steps, unit);
    if (code != E_ok)
        fail(code, "Failed to get the remaining step count");
    answerNumber(request, steps);
}

void NerioInstanceStep::step_getStepCounterValue(NerioReceivedRequest& request)
{
    const std::string unit = readUnit(request);
    uint64_t count = 0;
    const NerioErrorCode code = counterGetDelegate(count, unit);
    if (code != E_ok)
        fail(code, "Failed to get the step count");
    answerNumber(request, count);
}

void NerioInstanceStep::step_syncStep(NerioReceivedRequest& request)
{
    const uint64_t steps = request.getOptionalU64Arg(kStepsKey, 1);
    const std::string unit = readUnit(request);
    setRemainingSteps(steps, unit);
    if (instance->isSimulationTimeRunning())
        fail(E_stepping_blocked, "Cannot synchronously single step when simulation time is running.");
    const uint64_t requestId = request.getRequestId();
    instance->setPendingSyncStepResponse(requestId, syncStepEventBufferId);
    try {
        instance->raisingCallAdapter().simulationTime_run();
    } catch (...) {
        // The step never started: the next stop must not answer it too.
        instance->withdrawPendingSyncStep(requestId);
        throw;
    }
    // The instance answers when simulation time stops.
}

void NerioInstanceStep::step_syncStepSetup(NerioReceivedRequest& request)
{
    syncStepEventBufferId = request.getOptionalU64Arg(kEvBufIdKey, kNoEventBuffer);
    NerioInstanceEvent* events = instance->getEventAddOn();
    if (syncStepEventBufferId != kNoEventBuffer && (events == nullptr || !events->hasEventBuffer(syncStepEventBufferId)))
        fail(E_unknown_event_buffer_id, "Unknown event buffer id (in step_syncStepSetup())");
    NerioU64JsonWriter& out = request.beginResult();
    NerioU64JsonWriter::Container result = out.beginContainer();
    result.endObject();
    instance->sendResponse(request, request.endResponse());
}

} // namespace r0main
} // namespace nerio
