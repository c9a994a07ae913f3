#include "nerio/addons/nerio_instance_per_instance_execution.h"

#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

namespace {
const NerioU64JsonEncodedKey kEnableKey = makeEncodedKey("enable");
}

NerioInstancePerInstanceExecution::NerioInstancePerInstanceExecution(NerioInstance* instance) : log("")
{
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstancePerInstanceExecution::~NerioInstancePerInstanceExecution() = default;

void NerioInstancePerInstanceExecution::attachTo(NerioInstance* value)
{
    instance = value;
    log.setName(instance->instanceName());
    using Self = NerioInstancePerInstanceExecution;
    static const struct {
        const char* name;
        void (Self::*handler)(NerioReceivedRequest&);
    } kFunctions[] = {
        {"perInstanceExecution_setState", &Self::perInstanceExecution_setState},
        {"perInstanceExecution_getState", &Self::perInstanceExecution_getState},
    };
    for (const auto& f : kFunctions)
        instance->registerFunction(this, f.name, f.handler, addOnFunctionDescription(f.name),
                                   "NerioInstancePerInstanceExecution");
}

void NerioInstancePerInstanceExecution::perInstanceExecution_setState(NerioReceivedRequest& request)
{
    const bool enable = request.getBoolArg(kEnableKey);
    const NerioErrorCode code = stateSetDelegate(enable);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Failed to set execution state");
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstancePerInstanceExecution::perInstanceExecution_getState(NerioReceivedRequest& request)
{
    bool enable = false;
    const NerioErrorCode code = stateGetDelegate(enable);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Failed to get execution state");
    NerioU64JsonWriter& out = request.beginResult();
    NerioU64JsonWriter::Container result = out.beginContainer();
    result.addMember(kEnableKey, enable);
    result.endObject();
    instance->sendResponse(request, request.endResponse());
}

} // namespace r0main
} // namespace nerio
