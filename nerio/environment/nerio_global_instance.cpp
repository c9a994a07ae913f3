#include "nerio/environment/nerio_global_instance.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/environment/nerio_simulation_time_instance.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/instance_info.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_string_utils.h"

namespace nerio {
namespace r0main {

namespace {

const char* const kClassName = "NerioGlobalInstance";

const char* const kRegisterInfo =
    "{description:'Register an instance under a unique name and give it an instance id.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'},"
    "instName:{type:'String', description:'Name of the instance.'},"
    "channelId:{type:'NumberU64', description:'Channel on which the instance receives its messages.'},"
    "uniquify:{type:'Boolean', description:'Make the name unique instead of refusing a taken name.', "
    "optional:true}},"
    "errors:['E_invalid_instName','E_instance_already_registered','E_invalid_context'],"
    "retval:{type:'InstanceInfo', description:'The id and name given.'}}";
const char* const kUnregisterInfo =
    "{description:'Remove an instance from the registry.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'},"
    "aInstId:{type:'NumberU64', description:'The instance to remove.'}},"
    "errors:['E_unknown_instance_id'], retval:{type:'Null', description:'Nothing.'}}";
const char* const kGetListInfo =
    "{description:'List the registered instances.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'},"
    "prefix:{type:'String', description:'Only instances whose name starts with it.', optional:true},"
    "getProperties:{type:'Boolean', description:'With the properties of each instance.', optional:true}},"
    "errors:[], retval:{type:'InstanceInfo[]', description:'The instances in id order.'}}";

EventSourceInfo registryChangedSource()
{
    EventSourceInfo source;
    source.name = "NERIO_INSTANCE_REGISTRY_CHANGED";
    source.description = "The instance registry changed.";
    source.addField("EVENT", "string", 0, "What happened to the instance: added or removed.");
    source.addField("INST_ID", "uint", 8, "The instance id.");
    return source;
}

EventSourceInfo shutdownLeaveSource()
{
    EventSourceInfo source;
    source.name = "NERIO_SHUTDOWN_LEAVE";
    source.description = "The Nerio system shuts down; instances need not unregister.";
    return source;
}

} // namespace

NerioGlobalInstance::NerioGlobalInstance(NerioInProcessEnvironment& environment)
    : NerioEnvironmentInstance(environment, NerioInProcessEnvironment::kGlobalInstId, kName),
      registryChanged(addEventSource(registryChangedSource())),
      shutdownLeave(addEventSource(shutdownLeaveSource()))
{
    NerioFunctionDecoder& decoder = getFunctionDecoder();
    decoder.registerFunction(this, "instanceRegistry_registerInstance",
                             &NerioGlobalInstance::instanceRegistry_registerInstance, kRegisterInfo, kClassName);
    decoder.registerFunction(this, "instanceRegistry_unregisterInstance",
                             &NerioGlobalInstance::instanceRegistry_unregisterInstance, kUnregisterInfo, kClassName);
    decoder.registerFunction(this, "instanceRegistry_getList", &NerioGlobalInstance::instanceRegistry_getList,
                             kGetListInfo, kClassName);
}

void NerioGlobalInstance::publishRegistryChanged(const char* event, uint64_t instId)
{
    emit(registryChanged, environment.getSimulationTicks(), [&](NerioEventEmitter& out) {
        out.writeField(kEventKey, event);
        out.writeField(kInstIdFieldKey, instId);
    });
}

void NerioGlobalInstance::publishShutdownLeave()
{
    emit(shutdownLeave, environment.getSimulationTicks(), [](NerioEventEmitter&) {});
}

void NerioGlobalInstance::instanceRegistry_registerInstance(NerioReceivedRequest& request)
{
    // The caller has no id yet: every answer goes to the channel it named.
    const uint64_t channelId = request.getU64Arg(kChannelIdKey);
    InstanceInfo info;
    try {
        const std::string name = request.getStringArg(kInstNameKey);
        const bool uniquify = request.getOptionalBoolArg(kUniquifyKey, false);
        std::string errorMessage;
        const int32_t code = environment.addInstance(name, channelId, uniquify, info, errorMessage);
        if (code != E_ok)
            throw NerioErrorExceptionString(static_cast<NerioErrorCode>(code), errorMessage);
    } catch (const NerioErrorException& error) {
        if (request.expectsResponse())
            environment.route(request.setError(error.getErrorCode(), error.getMessage(), std::string()), channelId);
        return;
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeInstanceInfo(info);
    const uint64_t* response = request.endResponse();
    if (request.expectsResponse())
        environment.route(response, channelId);
    publishRegistryChanged("added", info.instId);
}

void NerioGlobalInstance::instanceRegistry_unregisterInstance(NerioReceivedRequest& request)
{
    const uint64_t instId = request.getU64Arg(kAInstIdKey);
    if (!environment.isRegistered(instId) || instId == NerioInProcessEnvironment::kGlobalInstId ||
        instId == NerioInProcessEnvironment::kSimulationTimeInstId)
        throw NerioErrorExceptionString(E_unknown_instance_id, "Unknown instance id");
    // Answered while the caller can still be reached.
    getFunctionDecoder().sendResponse(request, request.finishEmptyResult());
    environment.removeInstance(instId);
    publishRegistryChanged("removed", instId);
}

void NerioGlobalInstance::instanceRegistry_getList(NerioReceivedRequest& request)
{
    const std::string prefix = request.getOptionalStringArg(kPrefixKey, std::string());
    const bool withProperties = request.getOptionalBoolArg(kGetPropertiesKey, false);
    std::vector<InstanceInfo> list;
    for (InstanceInfo& info : environment.getRegisteredInstances()) {
        if (startsWith(info.instName, prefix))
            list.push_back(std::move(info));
    }
    if (withProperties) {
        for (InstanceInfo& info : list) {
            if (info.instId == instanceId())
                info.properties = getProperties();
            else if (info.instId == NerioInProcessEnvironment::kSimulationTimeInstId)
                info.properties = environment.simulationTimeInstance().getProperties();
            else
                quietCallAdapter().instance_getProperties(info.instId, info.properties);
        }
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeInstanceInfoList(list);
    getFunctionDecoder().sendResponse(request, request.endResponse());
}

} // namespace r0main
} // namespace nerio
