#include "nerio/addons/nerio_instance_checkpoint.h"

#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

namespace {
const NerioU64JsonEncodedKey kCheckpointDirKey = makeEncodedKey("checkpointDir");
}

NerioInstanceCheckpoint::NerioInstanceCheckpoint(NerioInstance* instance)
{
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstanceCheckpoint::~NerioInstanceCheckpoint() = default;

void NerioInstanceCheckpoint::attachTo(NerioInstance* value)
{
    if (instance != nullptr)
        throw NerioInternalError("Checkpoint add-on already attached to an Nerio instance");
    instance = value;
    using Self = NerioInstanceCheckpoint;
    static const struct {
        const char* name;
        void (Self::*handler)(NerioReceivedRequest&);
    } kFunctions[] = {
        {"checkpoint_save", &Self::checkpoint_save},
        {"checkpoint_restore", &Self::checkpoint_restore},
    };
    for (const auto& f : kFunctions)
        instance->registerFunction(this, f.name, f.handler, addOnFunctionDescription(f.name),
                                   "NerioInstanceCheckpoint");
}

void NerioInstanceCheckpoint::checkpoint_save(NerioReceivedRequest& request)
{
    const std::string directory = request.getStringArg(kCheckpointDirKey);
    const NerioErrorCode code = saveDelegate(directory);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Failed to save checkpoint");
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceCheckpoint::checkpoint_restore(NerioReceivedRequest& request)
{
    const std::string directory = request.getStringArg(kCheckpointDirKey);
    const NerioErrorCode code = restoreDelegate(directory);
    if (code != E_ok)
        throw NerioErrorExceptionString(code, "Failed to restore checkpoint");
    instance->sendResponse(request, request.finishEmptyResult());
}

} // namespace r0main
} // namespace nerio
