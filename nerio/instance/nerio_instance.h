// One participant of the Nerio interface: it registers with the instance
// registry of the environment and so gets an instance id and a unique name,
// answers the functions registered on it, calls functions of other
// instances and waits for their answers, and holds the per-instance state
// of global events, enabled events, known instances and the add-on set.
// Components create theirs as "component." + their hierarchical name with
// the flags kRaiseErrors.
//
// No operation takes a lock: construction, registration, function
// registration and destruction must not overlap message delivery to the
// instance. Only the simulation run state has its own mutex.
#pragma once

#include "nerio/codec/nerio_log.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/instance/cached_instance_info.h"
#include "nerio/instance/nerio_call_adapter.h"
#include "nerio/instance/nerio_enabled_event.h"
#include "nerio/instance/nerio_event_callback.h"
#include "nerio/instance/nerio_function_decoder.h"
#include "nerio/instance/nerio_request_sender.h"
#include "nerio/records/cpp_interface_pointer.h"
#include "nerio/records/instance_info.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nerio {
namespace r0main {

class NerioConnectionInterface;
class NerioInstanceAddOns;
class NerioInstanceEvent;
class NerioReceivedRequest;
class NerioRequest;
struct EventSourceInfo;
struct EventStreamInfo;

class NerioInstance {
public:
    // Flag bits.
    static constexpr uint32_t kUniquifyName = 1; // the registry may make the name unique
    static constexpr uint32_t kRaiseErrors = 2;  // failed registration raises; the current adapter raises
    static constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

    // Simulation run state as the NERIO_SIMULATION_TIME_EVENT callback last
    // reported it; guarded by the state mutex.
    struct RunState {
        bool running = false;
        bool sawRunning = false;
        bool sawStopped = false;
    };

    struct InstantiationRecord {
        NerioConnectionInterface* connection = nullptr;
        std::string namePrefix;
        std::string name;
        uint32_t flags = 0;
    };

    // Connects and, when the connection offers a system interface and the
    // name is not empty, registers. With kRaiseErrors a failed
    // registration throws NerioErrorExceptionString.
    NerioInstance(NerioConnectionInterface* connection, const std::string& instanceName, uint32_t flags);
    // The name is prefix + "." + name.
    explicit NerioInstance(const InstantiationRecord& record);
    // Destroys the global event streams and unregisters while registered.
    ~NerioInstance();
    NerioInstance(const NerioInstance&) = delete;
    NerioInstance& operator=(const NerioInstance&) = delete;

    void connect(NerioConnectionInterface* connection, const std::string& instanceName, uint32_t flags);
    // The environment's own instances: the registry knows them from the
    // start under a fixed id, so they take it instead of registering.
    void assumeBuiltInIdentity(uint64_t instId, const std::string& instanceName);
    int32_t registerInstance(const std::string& instanceName, uint32_t flags);
    int32_t unregisterInstance();
    // Delivers the messages queued for the calling thread, without waiting.
    void processConnectionMessages();

    // Built on first use, kept until the instance goes away.
    NerioInstanceAddOns& getAddOns();
    NerioInstanceEvent* getEventAddOn() const { return eventAddOn; }
    void setEventAddOn(NerioInstanceEvent* addOn) { eventAddOn = addOn; }

    void setProperty(const std::string& key, const NerioValue& value) { properties[key] = value; }
    // Stored as a NumberS64.
    void setProperty(const std::string& key, int64_t value);
    const std::map<std::string, NerioValue>& getProperties() const { return properties; }

    // Does nothing: the default of hooks that nobody set.
    void emptyHook() {}

    // The current call adapter raises (true) or returns codes (false).
    void setThrowOnError(bool raise) { currentAdapter = raise ? &raisingAdapter : &quietAdapter; }

    uint64_t instanceId() const { return instanceInfo.instId; }
    const std::string& instanceName() const { return instanceInfo.instName; }
    const InstanceInfo& getInstanceInfoRecord() const { return instanceInfo; }
    bool isRegistered() const { return registered; }
    uint64_t getChannelId() const { return channelId; }
    NerioCallAdapter& currentCallAdapter() { return *currentAdapter; }
    NerioCallAdapter& raisingCallAdapter() { return raisingAdapter; }
    NerioCallAdapter& quietCallAdapter() { return quietAdapter; }
    NerioFunctionDecoder& getFunctionDecoder() { return functionDecoder; }
    NerioRequestSender& getRequestSender() { return requestSender; }
    NerioLog& getLog() { return log; }
    NerioConnectionInterface* getConnection() const { return connection; }
    NerioInterface* getSystemInterface() const { return systemInterface; }

    // Functions of this instance's own classes and add-ons.
    template <class T>
    void registerFunction(T* object, const std::string& name, void (T::*method)(NerioReceivedRequest&),
                          const std::string& description, const char* className)
    {
        functionDecoder.registerFunction(object, name, method, description, className);
    }
    void unregisterFunction(const std::string& name) { functionDecoder.unregisterFunction(name); }
    // Sends a handler's response words to the system interface.
    void sendResponse(NerioReceivedRequest& request, const uint64_t* words)
    {
        functionDecoder.sendResponse(request, words);
    }

    // Registers "instance_getCppInterface" + ifName, answering where the
    // object lives in this process. typeName is the printed name of T.
    template <class T>
    void publishCppInterface(const std::string& ifName, T* object, const std::string& description,
                             const std::string& typeName)
    {
        if (object != nullptr)
            publishCppInterfacePointer(ifName, object, sizeof(T), description, typeName);
    }

    // Event callbacks: the function name is registered with the event-call
    // dispatcher. A second registration of a name replaces the delegate
    // and then raises the decoder's "already registered" error.
    // Events go out one sender at a time: while a callback runs, a report
    // made on another thread (a thread the callback started that stops or
    // runs simulated time; runSimulationTime or stopSimulationTime with the
    // simulator's control, which reports from the simulator's thread) waits
    // for the callback's thread, which sends it once the callback has
    // returned. So a callback may call its instance and the environment from
    // any thread, but one that waits for such a thread waits until it has
    // itself returned: for ever.
    void registerEventCallback(const EventCallbackDelegate& delegate, const std::string& name,
                               const std::string& description, const char* className);
    void unregisterEventCallback(const std::string& name);
    void registerEventBufferCallback(const EventBufferCallbackDelegate& delegate, const std::string& name,
                                     const std::string& description, const char* className);
    void unregisterEventBufferCallback(const std::string& name);

    // Global events. Each subscription is made on first need; a failed
    // one raises the call's NerioErrorException and is tried again next
    // time.
    void addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(GlobalEventCallback callback);
    void setCallback_NERIO_SHUTDOWN_LEAVE(GlobalEventCallback callback);
    void setCallback_NERIO_SIMULATION_TIME_EVENT(GlobalEventCallback callback);
    void subscribeInstanceRegistryChanged();
    void subscribeShutdownLeave();
    // Under the subscription mutex; the operations below subscribe on
    // first need.
    void subscribeSimulationTimeEvent();
    void unsubscribeSimulationTimeEvent();

    // Simulation time, as NERIO_SIMULATION_TIME_EVENT reports it. The
    // waits may be called from any thread.
    bool isSimulationTimeRunning();
    void clearRunStateFlags();
    // Starts simulation time (unless it runs) and waits until it runs.
    void runSimulationTime();
    // Starts simulation time and waits until it stops again; a timeout
    // above 0 seconds limits the wait (false when it expired).
    bool runSimulationTimeAndWaitForStop(double timeoutSeconds);
    // Stops simulation time (unless it is stopped) and waits until it has.
    void stopSimulationTime();
    void waitUntilSimulationTimeRunning();
    bool waitForSimulationTimeStop(double timeoutSeconds);
    // The request (id 0: a notification, which gets no answer) that the
    // next stop of simulation time answers with the content of the event
    // buffer evBufId (all ones: with an empty result).
    void setPendingSyncStepResponse(uint64_t requestId, uint64_t evBufId);
    // Forgets the pending step when it is still requestId's (a step whose
    // start failed must not be answered again at the next stop).
    void withdrawPendingSyncStep(uint64_t requestId);
    uint64_t getPendingStepRequestId() const { return pendingStepRequestId; }
    uint64_t getPendingStepBufferId() const { return pendingStepBufferId; }

    // Event selection by spec text ("help" raises the help text as
    // E_help_message). Every failure raises a NerioErrorException.
    void enableEvent(const std::string& spec, EnabledEventCallback callback, bool syncEc);
    void disableEvent(const std::string& spec);
    std::vector<EventStreamInfo> resolveEventSpec(const std::string& spec, uint64_t selectedInstId);
    void parseEventSpec(const std::string& spec, std::vector<EventStreamInfo>& output, uint64_t selectedInstId);
    void expandEventSpec(std::vector<EventStreamInfo>& records, uint64_t selectedInstId,
                         const std::string& instancePattern);
    // The sources of every cached instance the pattern selects, each with
    // its instance's InstanceInfo; instances that fail to answer give none.
    std::vector<EventSourceInfo> getEventSourcesOfInstances(const std::string& instancePattern);
    // The name, or the name and the smallest number that is not taken.
    std::string makeUniqueFunctionName(const std::string& name) const;
    const std::map<std::string, EnabledEvent>& getEnabledEvents() const { return enabledEvents; }

    // Resources and memory spaces of other instances by name, loaded on
    // first need and cached (clearInstanceCache forgets them). Failures
    // raise NerioErrorExceptionString.
    CachedInstanceInfo& getCachedInstanceInfo(uint64_t instId);
    CachedInstanceInfo& getResourceCache(uint64_t instId);
    const std::vector<ResourceGroupInfo>& getResourceGroups(uint64_t instId);
    const std::vector<ResourceInfo>& getResources(uint64_t instId);
    uint64_t getResourceId(uint64_t instId, const std::string& spec);
    const ResourceInfo& getResourceInfo(uint64_t instId, uint64_t rscId);
    const ResourceInfo& getResourceInfo(uint64_t instId, const std::string& spec);
    CachedInstanceInfo& getMemorySpaceCache(uint64_t instId);
    const std::vector<MemorySpaceInfo>& getMemorySpaces(uint64_t instId);
    // By name, "cmn:" + canonicalMsn or "id:" + spaceId.
    const MemorySpaceInfo& getMemorySpaceInfo(uint64_t instId, const std::string& name);
    uint64_t getMemorySpaceId(uint64_t instId, const std::string& name);
    const MemorySpaceInfo& getMemorySpaceInfo(uint64_t instId, uint64_t canonicalMsn);
    uint64_t getMemorySpaceId(uint64_t instId, uint64_t canonicalMsn);
    uint64_t readResource(uint64_t instId, const std::string& spec);
    std::string readResourceAsString(uint64_t instId, const std::string& spec);
    void writeResource(uint64_t instId, const std::string& spec, uint64_t value);
    void writeResourceFromString(uint64_t instId, const std::string& spec, const std::string& text);

    // Instance lookup over the cached registry list, filled on first need.
    // Unknown ids raise E_unknown_instance_id; patterns that select no or
    // several instances raise E_unknown_instance_name.
    const InstanceInfo& getInstanceInfo(uint64_t instId);
    const std::vector<InstanceInfo>& getInstanceList();
    std::vector<InstanceInfo> findInstances(const std::string& pattern);
    uint64_t findInstanceId(const std::string& pattern);
    InstanceInfo findInstanceInfo(const std::string& pattern);
    // Never raises: "framework.GlobalInstance" for 0, "instance.<id>" else.
    std::string getInstanceName(uint64_t instId);
    // Also forgets what was fetched for resource access.
    void clearInstanceCache();
    // The cached name, or "", without filling the cache.
    std::string cachedInstanceName(uint64_t instId) const;

    // A copy taken under the state mutex.
    RunState getRunState();

    uint64_t getShutdownLeaveStreamId() const { return shutdownLeaveStreamId; }
    uint64_t getRegistryChangedStreamId() const { return registryChangedStreamId; }
    uint64_t getSimulationTimeStreamId() const { return simulationTimeStreamId; }

private:
    class StateLock;

    void construct(NerioConnectionInterface* connection, const std::string& instanceName, uint32_t flags);
    void disconnect();
    // Undoes a registration that did not complete: the registry's entry,
    // when `registration` was answered with one, then the channel.
    void undoRegistration(NerioRequest& registration);
    void publishCppInterfacePointer(const std::string& ifName, const void* object, size_t size,
                                    const std::string& description, const std::string& typeName);

    // Built-in functions.
    void instance_getProperties(NerioReceivedRequest& request);
    void instance_ping(NerioReceivedRequest& request);
    void instance_ping2(NerioReceivedRequest& request);
    void instance_getCppInterface(NerioReceivedRequest& request);
    void callEventCallbackDelegate(NerioReceivedRequest& request);
    void callEventBufferCallbackDelegate(NerioReceivedRequest& request);
    void callEnabledEventCallback(NerioReceivedRequest& request);
    void answerPendingSyncStep();

    // The global-event callbacks.
    NerioErrorCode ec_NerioInstance_NERIO_SHUTDOWN_LEAVE(uint64_t esId, const NerioEventFields& fields,
                                                         uint64_t time, uint64_t sInstId, bool syncEc,
                                                         std::string& errorMessage);
    NerioErrorCode ec_NerioInstance_NERIO_SIMULATION_TIME_EVENT(uint64_t esId, const NerioEventFields& fields,
                                                                uint64_t time, uint64_t sInstId, bool syncEc,
                                                                std::string& errorMessage);
    NerioErrorCode ec_NerioInstance_NERIO_INSTANCE_REGISTRY_CHANGED(uint64_t esId, const NerioEventFields& fields,
                                                                    uint64_t time, uint64_t sInstId, bool syncEc,
                                                                    std::string& errorMessage);

    // Members in their order of construction.
    NerioFunctionDecoder functionDecoder;
    NerioRequestSender requestSender;
    NerioCallAdapter raisingAdapter;
    NerioCallAdapter quietAdapter;
    NerioCallAdapter* currentAdapter;
    NerioConnectionInterface* connection = nullptr;
    NerioInterface* systemInterface = nullptr;
    InstanceInfo instanceInfo;
    bool registered = false;
    uint64_t channelId = kNone;
    NerioLog log;
    std::map<std::string, NerioValue> properties;
    std::map<std::string, EventCallbackDelegate> eventCallbacks;
    std::map<std::string, EventBufferCallbackDelegate> eventBufferCallbacks;
    std::map<std::string, EnabledEvent> enabledEvents;
    std::unique_ptr<NerioInstanceAddOns> addOns;
    NerioInstanceEvent* eventAddOn = nullptr;
    std::map<std::string, CppInterfacePointer> publishedInterfaces;
    RunState runState;
    std::mutex stateMutex;
    std::condition_variable stateCondition;
    // The thread that holds stateMutex: a report delivered to it must not
    // lock the mutex again.
    std::atomic<std::thread::id> stateMutexOwner{};
    // Reports handled so far (under stateMutex): a subscription's answer
    // must not undo a report that overtook it.
    uint64_t simulationTimeReports = 0;
    // The simulation-time stream that unsubscribing ended, until a
    // subscription gets its id again (under stateMutex): a report of it
    // still on its way is seen, but running stays false.
    uint64_t endedSimulationTimeStreamId = kNone;
    // Held across the calls that make or end the simulation-time stream.
    std::mutex subscriptionMutex;
    uint64_t simulationTimeStreamId = kNone;
    uint64_t shutdownLeaveStreamId = kNone;
    uint64_t registryChangedStreamId = kNone;
    GlobalEventCallback simulationTimeCallback;
    GlobalEventCallback shutdownCallback;
    std::vector<GlobalEventCallback> registryChangedCallbacks;
    uint64_t pendingStepRequestId = kNone;
    uint64_t pendingStepBufferId = 0;
    std::vector<InstanceInfo> knownInstances;
    std::vector<uint64_t> positionById;
    std::map<uint64_t, CachedInstanceInfo> instanceCache;
};

} // namespace r0main
} // namespace nerio
