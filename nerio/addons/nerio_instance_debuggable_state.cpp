#include "nerio/addons/nerio_instance_debuggable_state.h"

#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

namespace {
const NerioU64JsonEncodedKey kRequestKey = makeEncodedKey("request");
}

NerioInstanceDebuggableState::NerioInstanceDebuggableState(NerioInstance* instance)
{
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstanceDebuggableState::~NerioInstanceDebuggableState() = default;

void NerioInstanceDebuggableState::attachTo(NerioInstance* value)
{
    if (instance != nullptr)
        throw NerioInternalError("DebuggableState add-on already attached to an NerioInstance");
    instance = value;
    using Self = NerioInstanceDebuggableState;
    static const struct {
        const char* name;
        void (Self::*handler)(NerioReceivedRequest&);
    } kFunctions[] = {
        {"debuggableState_setRequest", &Self::debuggableState_setRequest},
        {"debuggableState_getAcknowledge", &Self::debuggableState_getAcknowledge},
    };
    for (const auto& f : kFunctions)
        instance->registerFunction(this, f.name, f.handler, addOnFunctionDescription(f.name),
                                   "NerioInstanceDebuggableState");
}

void NerioInstanceDebuggableState::debuggableState_setRequest(NerioReceivedRequest& request)
{
    const bool flag = request.getOptionalBoolArg(kRequestKey, true);
    const NerioErrorCode code = requestDelegate(flag);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Failed to set debuggable-state-request flag");
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceDebuggableState::debuggableState_getAcknowledge(NerioReceivedRequest& request)
{
    bool flag = false;
    const NerioErrorCode code = acknowledgeDelegate(flag);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Failed to get debuggable-state-acknowledged flag");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeBool(flag);
    instance->sendResponse(request, request.endResponse());
}

} // namespace r0main
} // namespace nerio
