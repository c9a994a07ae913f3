#include "nerio/instance/nerio_instance.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_connection_interface.h"
#include "nerio/instance/nerio_event_callback_description.h"
#include "nerio/instance/nerio_instance_add_ons.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_json_string.h"
#include "nerio/support/nerio_platform_utils.h"

#include <functional>

namespace nerio {
namespace r0main {

namespace {

const char* const kClassName = "NerioInstance";

const char* const kGetPropertiesInfo =
    "{description:'Get the properties of this instance (pid, nerioU64JsonVersion, instName, instId and those its "
    "owner set).',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'}},"
    "errors:[],"
    "retval:{type:'Map[String]Value', description:'Property name to value.'}}";
const char* const kPingInfo =
    "{description:'Answer the payload unchanged, or null.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'},"
    "payload:{type:'Value', description:'Any value.', optional:true}},"
    "errors:[],"
    "retval:{type:'Value', description:'The payload, or null.'}}";
const char* const kPing2Info =
    "{description:'Answer the payload and seqNr; with recursive, call instance_ping2 back on the caller (nCalls "
    "times on the last level) and count the calls that answered the same payload.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'},"
    "payload:{type:'Value', description:'Any value.', optional:true},"
    "recursive:{type:'NumberU64', description:'Levels of calls back to the caller.', optional:true},"
    "nCalls:{type:'NumberU64', description:'Calls made on the last level.', optional:true},"
    "seqNr:{type:'NumberU64', description:'Sequence number, answered unchanged.', optional:true}},"
    "errors:['E_io_error'],"
    "retval:{type:'PingResult', description:'Payload, seqNr, recursive, numCallsOk and errors.'}}";

const char* const kCppInterfaceSentences =
    " If this function is present it always returns a non-null pointer. The pointer is valid only inside the "
    "process given by pid, and only while the instance exists.";

} // namespace

NerioInstance::NerioInstance(NerioConnectionInterface* connection, const std::string& instanceName, uint32_t flags)
    : functionDecoder(&log, this),
      requestSender(&log),
      raisingAdapter(&requestSender, true),
      quietAdapter(&requestSender, false),
      currentAdapter(&raisingAdapter),
      log(instanceName)
{
    construct(connection, instanceName, flags);
}

NerioInstance::NerioInstance(const InstantiationRecord& record)
    : NerioInstance(record.connection, record.namePrefix + "." + record.name, record.flags)
{
}

void NerioInstance::construct(NerioConnectionInterface* connection, const std::string& instanceName, uint32_t flags)
{
    log.setInstanceIdToNameFunction([this](uint64_t instId) { return cachedInstanceName(instId); });
    connect(connection, instanceName, flags);
}

void NerioInstance::connect(NerioConnectionInterface* newConnection, const std::string& instanceName, uint32_t flags)
{
    connection = newConnection;
    systemInterface = connection != nullptr ? connection->getSystemInterface() : nullptr;
    requestSender.setConnection(connection);
    requestSender.setSystemInterface(connection != nullptr ? connection->getSystemInterface() : nullptr);
    if (requestSender.getSystemInterface() == nullptr)
        requestSender.setIdPrefix(NerioRequestSender::kUnregisteredPrefix);

    functionDecoder.forwardResponsesTo(&requestSender.getPendingRequests());
    functionDecoder.setResponseTarget(systemInterface);

    registerFunction(this, "instance_getProperties", &NerioInstance::instance_getProperties, kGetPropertiesInfo,
                     kClassName);
    registerFunction(this, "instance_ping", &NerioInstance::instance_ping, kPingInfo, kClassName);
    registerFunction(this, "instance_ping2", &NerioInstance::instance_ping2, kPing2Info, kClassName);
    publishCppInterface("NerioInstance", this, "Get a pointer to the NerioInstance object of this instance.",
                        "class nerio::r0main::NerioInstance");

    NerioValue pid;
    pid.setU64(getProcessId());
    setProperty("pid", pid);
    setProperty("nerioU64JsonVersion", int64_t(1));

    if (systemInterface != nullptr && !instanceName.empty())
        registerInstance(instanceName, flags);

    registerEventCallback(
        EventCallbackDelegate::bind<NerioInstance, &NerioInstance::ec_NerioInstance_NERIO_SHUTDOWN_LEAVE>(this),
        "ec_NerioInstance_NERIO_SHUTDOWN_LEAVE",
        "Internal function to mark instance as unregistered when the system shuts down.", kClassName);
    registerEventCallback(
        EventCallbackDelegate::bind<NerioInstance, &NerioInstance::ec_NerioInstance_NERIO_SIMULATION_TIME_EVENT>(
            this),
        "ec_NerioInstance_NERIO_SIMULATION_TIME_EVENT", "Keep track of run state.", kClassName);
    registerEventCallback(
        EventCallbackDelegate::bind<NerioInstance, &NerioInstance::ec_NerioInstance_NERIO_INSTANCE_REGISTRY_CHANGED>(
            this),
        "ec_NerioInstance_NERIO_INSTANCE_REGISTRY_CHANGED",
        "calls attached functions when instance registry has changed", kClassName);
}

void NerioInstance::assumeBuiltInIdentity(uint64_t instId, const std::string& instanceName)
{
    instanceInfo = InstanceInfo();
    instanceInfo.instId = instId;
    instanceInfo.instName = instanceName;
    log.setName(instanceName);
    requestSender.setIdPrefix(instId << 32);
    setProperty("instName", NerioValue(instanceName));
    NerioValue id;
    id.setU64(instId);
    setProperty("instId", id);
}

int32_t NerioInstance::registerInstance(const std::string& instanceName, uint32_t flags)
{
    const bool raise = (flags & kRaiseErrors) != 0;
    currentAdapter = raise ? &raisingAdapter : &quietAdapter;
    log.setName(instanceName);
    if (connection == nullptr) {
        if (raise)
            throw NerioErrorExceptionString(E_not_connected, "Failed to register instance '" + instanceName +
                                                                 "' (no connection interface).");
        return E_not_connected;
    }
    channelId = connection->registerChannel(&functionDecoder);
    NerioRequest registration;
    InstanceInfo answer;
    int32_t code = E_internal_error;
    try {
        code = quietAdapter.instanceRegistry_registerInstance(registration, answer, instanceName, channelId,
                                                              (flags & kUniquifyName) != 0);
    } catch (const NerioErrorException& error) {
        // A registry answer that does not decode is a refusal too.
        code = error.getErrorCode() != 0 ? error.getErrorCode() : E_internal_error;
    } catch (...) {
        // Anything else (a registry watcher's callback that throws while
        // the registration is delivered) goes on to the caller, but never
        // with the registry or the channel still naming this instance,
        // which the caller is about to destroy.
        undoRegistration(registration);
        throw;
    }
    if (code != E_ok) {
        undoRegistration(registration);
        if (raise)
            throw NerioErrorExceptionString(static_cast<NerioErrorCode>(code),
                                            "Failed to register instance '" + instanceName + "'.");
        return code;
    }
    registered = true;
    instanceInfo = answer;
    setProperty("instName", NerioValue(instanceInfo.instName));
    NerioValue id;
    id.setU64(instanceInfo.instId);
    setProperty("instId", id);
    try {
        subscribeShutdownLeave();
    } catch (const NerioErrorException&) {
        log.warning("Failed to create event stream for global event NERIO_SHUTDOWN_LEAVE. This may lead to problems "
                    "if this instance is still registered when the Nerio system shuts down.\n");
    }
    return E_ok;
}

void NerioInstance::undoRegistration(NerioRequest& registration)
{
    // The registry may have listed the instance before the failure (its
    // answer came, then its watchers were told): withdraw that entry while
    // the channel can still carry the answer, so that the name is free.
    try {
        if (registration.hasResponse()) {
            registration.decodeResponse();
            if (registration.getErrorCode() == E_ok) {
                InstanceInfo listed;
                registration.getResult().readInstanceInfo(listed);
                requestSender.setIdPrefix(listed.instId << 32);
                quietAdapter.instanceRegistry_unregisterInstance(listed.instId);
            }
        }
    } catch (...) {
        // The caller learns of the first failure, not of this one.
    }
    registered = false;
    connection->unregisterChannel(channelId);
    channelId = kNone;
    requestSender.setIdPrefix(NerioRequestSender::kUnregisteredPrefix);
}

int32_t NerioInstance::unregisterInstance()
{
    if (!registered)
        return E_internal_error;
    registered = false;
    const int32_t code = quietAdapter.instanceRegistry_unregisterInstance(instanceInfo.instId);
    if (connection != nullptr)
        disconnect();
    return code;
}

void NerioInstance::disconnect()
{
    connection->unregisterChannel(channelId);
    connection = nullptr;
    systemInterface = nullptr;
    requestSender.setConnection(nullptr);
    requestSender.setSystemInterface(nullptr);
    functionDecoder.setResponseTarget(nullptr);
    requestSender.setIdPrefix(NerioRequestSender::kUnregisteredPrefix);
}

NerioInstance::~NerioInstance()
{
    try {
        // Buffers go while their streams in other instances can still be
        // told.
        if (registered && eventAddOn != nullptr)
            eventAddOn->destroyAllEventBuffers();
    } catch (...) {
        // The farewell goes on without them.
    }
    try {
        if (registered) {
            if (simulationTimeStreamId != kNone)
                quietAdapter.eventStream_destroy(NerioCallAdapter::kSimulationTimeInstId, simulationTimeStreamId);
            if (shutdownLeaveStreamId != kNone)
                quietAdapter.eventStream_destroy(NerioCallAdapter::kRegistryInstId, shutdownLeaveStreamId);
            if (registryChangedStreamId != kNone)
                quietAdapter.eventStream_destroy(NerioCallAdapter::kRegistryInstId, registryChangedStreamId);
        }
        if (registered) {
            registered = false;
            quietAdapter.instanceRegistry_unregisterInstance(instanceInfo.instId);
            if (connection != nullptr)
                disconnect();
        }
    } catch (...) {
        // Nothing of a failed farewell may leave a destructor.
    }
    // The environment must never deliver to a decoder that is gone, also
    // after NERIO_SHUTDOWN_LEAVE (no message is sent for this).
    if (connection != nullptr && channelId != kNone) {
        try {
            disconnect();
        } catch (...) {
        }
    }
    addOns.reset();
}

void NerioInstance::processConnectionMessages()
{
    if (connection != nullptr)
        connection->processMessages(false);
}

NerioInstanceAddOns& NerioInstance::getAddOns()
{
    if (!addOns)
        addOns.reset(new NerioInstanceAddOns(*this));
    return *addOns;
}

void NerioInstance::setProperty(const std::string& key, int64_t value)
{
    NerioValue number;
    number.setS64(value);
    properties[key] = number;
}

void NerioInstance::publishCppInterfacePointer(const std::string& ifName, const void* object, size_t size,
                                               const std::string& description, const std::string& typeName)
{
    const std::string info = "{description:" + jsonQuoteString(description + kCppInterfaceSentences, true) +
                             ",args:{instId:{type:'NumberU64', description:'Target instance id.'}},"
                             "errors:['E_unknown_instance_id'],"
                             "retval:{type:'CppInterfacePointer', description:'Where the object lives.'}}";
    registerFunction(this, "instance_getCppInterface" + ifName, &NerioInstance::instance_getCppInterface, info,
                     kClassName);
    CppInterfacePointer pointer;
    pointer.pointer = reinterpret_cast<uintptr_t>(object);
    pointer.typeidName = typeName;
    pointer.typeidHashCode = std::hash<std::string>()(typeName);
    pointer.sizeOf = size;
    pointer.pid = getProcessId();
    publishedInterfaces[ifName] = pointer;
}

void NerioInstance::registerEventCallback(const EventCallbackDelegate& delegate, const std::string& name,
                                          const std::string& description, const char* className)
{
    eventCallbacks[name] = delegate;
    registerFunction(this, name, &NerioInstance::callEventCallbackDelegate,
                     eventCallbackDescription(description), className);
}

void NerioInstance::unregisterEventCallback(const std::string& name)
{
    unregisterFunction(name);
    eventCallbacks.erase(name);
}

void NerioInstance::registerEventBufferCallback(const EventBufferCallbackDelegate& delegate, const std::string& name,
                                                const std::string& description, const char* className)
{
    eventBufferCallbacks[name] = delegate;
    registerFunction(this, name, &NerioInstance::callEventBufferCallbackDelegate, description, className);
}

void NerioInstance::unregisterEventBufferCallback(const std::string& name)
{
    unregisterFunction(name);
    eventBufferCallbacks.erase(name);
}

} // namespace r0main
} // namespace nerio
