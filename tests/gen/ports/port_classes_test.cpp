// The board-level port classes: behaviour tables, kinds, signatures,
// protocol names, the protocol part and connections by behaviour name.
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include "bus/bus.h"
#include "bus/device.h"
#include "bus/slave/bus_slave_control.h"
#include "components/clocks/clock_rate_control.h"
#include "components/clocks/timer_callback64_port.h"
#include "components/clocks/timer_callback_port.h"
#include "components/clocks/timer_control.h"
#include "components/clocks/timer_control64.h"
#include "framework/clock_signal.h"
#include "framework/directed_connector_base.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "framework/peer_connector_base.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace IoT_Velmora_NMS;

namespace {

// ---- signatures, at compile time ----

// A generated behaviour has the connector class of the hand-written port of
// the same protocol, so the two connect behaviour by behaviour.
#define SAME_CONNECTOR(Generated, HandWritten, member, handMember)                                        \
    static_assert(std::is_same<decltype(Generated::member), decltype(HandWritten::handMember)>::value,   \
                  #Generated "::" #member);

SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, configure, configure)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, init, init)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, interconnect, interconnect)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, reset, reset)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, loadApplicationFile, loadApplicationFile)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, serializeState, serializeState)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, interrupt, interrupt)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, disconnect_, disconnect_)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, terminate, terminate)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, populateTUVOMap, populateTUVOMap)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, step, step)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, getProperty, getProperty)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, bypass, bypass)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, callSimEngine, callSimEngine)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, run, run)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, stop, stop)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, idle, idle)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, quit, quit)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, setSimulationEngine, setSimulationEngine)
SAME_CONNECTOR(Builtin__ControlProtocol_03, ke::KEControlProtocol, message, message)

SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, setFillPattern, setFillPattern)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, setAccess, setAccess)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, getReadStorage, getReadStorage)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, getWriteStorage, getWriteStorage)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, getRegionIterHandle, getRegionIterHandle)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, getNextRegionInfo, getNextRegionInfo)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, closeRegionIterHandle, closeRegionIterHandle)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, provideReadStorage, provideReadStorage)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, provideReadStorageEx, provideReadStorageEx)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, provideWriteStorage, provideWriteStorage)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, provideWriteStorageEx, provideWriteStorageEx)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, provideReadWriteStorage, provideReadWriteStorage)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, provideReadWriteStorageEx, provideReadWriteStorageEx)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, configure, configure)
SAME_CONNECTOR(PVBusSlaveControl_03, pv::BusSlaveControl, reset, reset)

SAME_CONNECTOR(PVBus_03, pv::Bus, read, read)
SAME_CONNECTOR(PVBus_03, pv::Bus, write, write)
SAME_CONNECTOR(PVBus_03, pv::Bus, debugRead, debugRead)
SAME_CONNECTOR(PVBus_03, pv::Bus, debugWrite, debugWrite)
SAME_CONNECTOR(PVBus_03, pv::Bus, busMapChanged, busMapChanged)
SAME_CONNECTOR(PVBus_03, pv::Bus, discoverDownstreamChildDVMNodes, discoverDownstreamChildDVMNodes)
SAME_CONNECTOR(PVBus_03, pv::Bus, discoverUpstreamParentDVMNodes, discoverUpstreamParentDVMNodes)
SAME_CONNECTOR(PVBus_03, pv::Bus, cohSnoopRequest, cohSnoopRequest)
SAME_CONNECTOR(PVBus_03, pv::Bus, debugCOHSnoopRequest, debugCOHSnoopRequest)
SAME_CONNECTOR(PVBus_03, pv::Bus, doReadAccess, doReadAccess)
SAME_CONNECTOR(PVBus_03, pv::Bus, doWriteAccess, doWriteAccess)
SAME_CONNECTOR(PVDevice_03, pv::Device, read, read)
SAME_CONNECTOR(PVDevice_03, pv::Device, write, write)
SAME_CONNECTOR(PVDevice_03, pv::Device, debugRead, debugRead)
SAME_CONNECTOR(PVDevice_03, pv::Device, debugWrite, debugWrite)
SAME_CONNECTOR(PVDevice_03, pv::Device, revokePrefetch, revokePrefetch)

SAME_CONNECTOR(Signal_03, ke::Signal, setValue, setValue)
SAME_CONNECTOR(StateSignal_03, ke::Signal, setValue, setValue)
SAME_CONNECTOR(ClockSignal_03, ke::ClockSignal, setClock, setClock)
SAME_CONNECTOR(ClockSignal_03, ke::ClockSignal, getClock, getClock)
SAME_CONNECTOR(ClockSignal_03, ke::ClockSignal, rateInHz, rateInHz)
SAME_CONNECTOR(ClockSignal_03, ke::ClockSignal, currentTicks, currentTicks)
SAME_CONNECTOR(ClockRateControl_03, ke::ClockRateControl, set, set)
SAME_CONNECTOR(ClockRateControl_03, ke::ClockRateControl, set64, set64)
SAME_CONNECTOR(TimerCallback_03, ke::TimerCallbackPort, signal, signal)
SAME_CONNECTOR(TimerCallback64_03, ke::TimerCallback64Port, signal, signal)
SAME_CONNECTOR(TimerControl_03, ke::TimerControl, cancel, cancel)
SAME_CONNECTOR(TimerControl_03, ke::TimerControl, set, set)
SAME_CONNECTOR(TimerControl_03, ke::TimerControl, isSet, isSet)
SAME_CONNECTOR(TimerControl_03, ke::TimerControl, remaining, remaining)
SAME_CONNECTOR(TimerControl64_03, ke::TimerControl64, cancel, cancel)
SAME_CONNECTOR(TimerControl64_03, ke::TimerControl64, set, set)
SAME_CONNECTOR(TimerControl64_03, ke::TimerControl64, isSet, isSet)
SAME_CONNECTOR(TimerControl64_03, ke::TimerControl64, remaining, remaining)

#undef SAME_CONNECTOR

// The protocols without a hand-written class, spelled out.
#define CONNECTOR_IS(Class, member, ...)                                                                  \
    static_assert(std::is_same<decltype(Class::member), __VA_ARGS__>::value, #Class "::" #member);

CONNECTOR_IS(Builtin__AddressablePortProtocol_03, mapRange,
             ke::SlaveConnector<ke::Port* (*)(uint64_t, uint64_t, uint64_t, uint64_t)>)
CONNECTOR_IS(Builtin__AddressablePortProtocol_03, mapDefault, ke::SlaveConnector<ke::Port* (*)()>)
CONNECTOR_IS(Builtin__AddressablePortProtocol_03, unmapRange, ke::SlaveConnector<void (*)(ke::Port*)>)
CONNECTOR_IS(StateSignal_03, getValue, ke::PeerConnector<ke::Signal::State (*)()>)
CONNECTOR_IS(SchedulerThreadControl_03, waitTicks, ke::SlaveConnector<void (*)(uint64_t)>)
CONNECTOR_IS(SchedulerThreadControl_03, setupThread,
             ke::SlaveConnector<void (*)(uint32_t, void*, const ke::SchedulerThreadParameters*)>)
CONNECTOR_IS(SchedulerThreadControl_03, threadProc, ke::MasterConnector<void (*)(uint32_t, void*)>)
CONNECTOR_IS(SchedulerThreadEventControl_03, wait, ke::SlaveConnector<void (*)()>)
CONNECTOR_IS(SchedulerThreadEventControl_03, notify, ke::SlaveConnector<void (*)()>)
CONNECTOR_IS(PVBusMapperControl_03, remap, ke::SlaveConnector<uint32_t (*)(pv::RemapRequest&)>)
CONNECTOR_IS(PVBusMapperControl_03, allBusMapChanging, ke::MasterConnector<void (*)()>)
CONNECTOR_IS(PVBusMapperControl_03, sendAllBusMapChangingToUpstreamPort, ke::MasterConnector<void (*)(uint32_t)>)
CONNECTOR_IS(PVBusMapperControl_03, handleDownstreamDVMMessageFromUpstream,
             ke::SlaveConnector<DVM::error_response_t (*)(uint32_t, void*, DVM::Message*)>)
CONNECTOR_IS(PVBusMapperControl_03, handleUpstreamDVMMessageFromDownstream,
             ke::SlaveConnector<DVM::error_response_t (*)(uint32_t, void*, DVM::Message*)>)
CONNECTOR_IS(PVBusMapperControl_03, getDVMNodesCanSendTo,
             ke::MasterConnector<bool (*)(std::vector<pv::DVMNodeRecord>&, std::vector<pv::DVMNodeRecord>&)>)
CONNECTOR_IS(PVBusMapperControl_03, getMyArcIdentifier, ke::MasterConnector<void* (*)()>)
CONNECTOR_IS(PVBusMapperControl_03, printDVMNodes,
             ke::MasterConnector<void (*)(std::ostream&, const std::string&)>)
CONNECTOR_IS(PVBusMapperControl_03, handleSnoopRequest, ke::SlaveConnector<void (*)(COH::SnoopRequest*, bool)>)
CONNECTOR_IS(PVBusMapperControl_03, injectSnoopRequest, ke::MasterConnector<void (*)(COH::SnoopRequest*, bool)>)
CONNECTOR_IS(PVBusMapperControl_03, reset, ke::MasterConnector<void (*)()>)
CONNECTOR_IS(FlashLoaderPort_03, loadFlashFile, ke::SlaveConnector<uint32_t (*)(FlashLoader*)>)
CONNECTOR_IS(FlashLoaderPort_03, saveFlashFile, ke::SlaveConnector<uint32_t (*)(FlashLoader*)>)
CONNECTOR_IS(KeyboardStatus_03, keyDown, ke::SlaveConnector<void (*)(ATKeyCode)>)
CONNECTOR_IS(KeyboardStatus_03, keyUp, ke::SlaveConnector<void (*)(ATKeyCode)>)
CONNECTOR_IS(PS2Data_03, setClockData, ke::PeerConnector<void (*)(ps2clockdata_state)>)
CONNECTOR_IS(PS2Data_03, getData, ke::PeerConnector<uint8_t (*)()>)
CONNECTOR_IS(PS2Data_03, putData, ke::PeerConnector<void (*)(uint8_t)>)
CONNECTOR_IS(MMC_Protocol_03, cmd, ke::SlaveConnector<mmc_resp_t (*)(mmc_cmd_t, uint32_t, void*)>)
CONNECTOR_IS(MMC_Protocol_03, Rx, ke::MasterConnector<bool (*)(const uint8_t*, uint32_t)>)
CONNECTOR_IS(MMC_Protocol_03, Rx_rdy, ke::SlaveConnector<void (*)()>)
CONNECTOR_IS(MMC_Protocol_03, Tx, ke::MasterConnector<bool (*)(uint8_t*, uint32_t)>)
CONNECTOR_IS(MMC_Protocol_03, Tx_done, ke::SlaveConnector<void (*)()>)
CONNECTOR_IS(MMC_Protocol_03, cmd_name, ke::SlaveConnector<const char* (*)(mmc_cmd_t)>)
CONNECTOR_IS(MMC_Protocol_03, Xfer_end, ke::MasterConnector<void (*)()>)

#undef CONNECTOR_IS

// ---- behaviour tables at run time ----

// "name:S", "name:M" or "name:P" per behaviour, in table order.
std::vector<std::string> behaviourTable(const ke::Port& port)
{
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < port.getBehaviourCount(); ++i) {
        ke::ConnectorBase* connector = port.getBehaviourConnector(i);
        std::string kind = "?";
        if (const ke::DirectedConnectorBase* directed = connector->asDirectedConnector())
            kind = directed->getKind() == ke::DirectedConnectorBase::SlaveKind ? "S" : "M";
        else if (connector->asPeerConnector() != nullptr)
            kind = "P";
        rows.push_back(port.getBehaviourName(i) + ":" + kind);
    }
    return rows;
}

struct PortClassCase {
    const char* label;
    std::function<std::unique_ptr<ke::Port>()> make;
    const char* protocolName; // null: none set
    std::vector<std::string> behaviours;
};

template <class P>
std::function<std::unique_ptr<ke::Port>()> maker()
{
    return [] { return std::unique_ptr<ke::Port>(new P()); };
}

const std::vector<std::string> k_slaveControlBehaviours = {
    "setFillPattern:S", "setAccess:S", "getReadStorage:S", "getWriteStorage:S", "getRegionIterHandle:S",
    "getNextRegionInfo:S", "closeRegionIterHandle:S", "provideReadStorage:S", "provideReadStorageEx:S",
    "provideWriteStorage:S", "provideWriteStorageEx:S", "provideReadWriteStorage:S",
    "provideReadWriteStorageEx:S", "configure:S", "reset:S"};

std::vector<PortClassCase> portClassCases()
{
    return {
        {"Builtin__ControlProtocol_03", maker<Builtin__ControlProtocol_03>(), "Qor::Builtin.ControlProtocol",
         {"configure:S", "init:S", "interconnect:S", "reset:S", "loadApplicationFile:S", "serializeState:S",
          "interrupt:S", "disconnect:S", "terminate:S", "populateTUVOMap:S", "step:S", "getProperty:S", "bypass:S",
          "callSimEngine:M", "run:S", "stop:S", "idle:P", "quit:M", "setSimulationEngine:S", "message:M"}},
        {"Builtin__AddressablePortProtocol_03", maker<Builtin__AddressablePortProtocol_03>(),
         "Qor::Builtin.AddressablePortProtocol", {"mapRange:S", "mapDefault:S", "unmapRange:S"}},
        {"Signal_03", maker<Signal_03>(), "Qor::ke.Signal", {"setValue:P"}},
        {"StateSignal_03", maker<StateSignal_03>(), "Qor::ke.StateSignal", {"setValue:P", "getValue:P"}},
        {"ClockSignal_03", maker<ClockSignal_03>(), nullptr,
         {"setClock:P", "getClock:P", "rateInHz:P", "currentTicks:P"}},
        {"ClockRateControl_03", maker<ClockRateControl_03>(), nullptr, {"set:P", "set64:P"}},
        {"TimerCallback_03", maker<TimerCallback_03>(), nullptr, {"signal:P"}},
        {"TimerCallback64_03", maker<TimerCallback64_03>(), nullptr, {"signal:P"}},
        {"TimerControl_03", maker<TimerControl_03>(), nullptr, {"cancel:S", "set:S", "isSet:S", "remaining:S"}},
        {"TimerControl64_03", maker<TimerControl64_03>(), nullptr, {"cancel:S", "set:S", "isSet:S", "remaining:S"}},
        {"SchedulerThreadControl_03", maker<SchedulerThreadControl_03>(), nullptr,
         {"waitTicks:S", "setupThread:S", "threadProc:M"}},
        {"SchedulerThreadEventControl_03", maker<SchedulerThreadEventControl_03>(), nullptr, {"wait:S", "notify:S"}},
        {"PVBus_03", maker<PVBus_03>(), "Qor::pv.PVBus",
         {"read:S", "write:S", "debugRead:S", "debugWrite:S", "busMapChanged:M", "discoverDownstreamChildDVMNodes:S",
          "discoverUpstreamParentDVMNodes:M", "cohSnoopRequest:M", "debugCOHSnoopRequest:M", "doReadAccess:S",
          "doWriteAccess:S"}},
        {"PVDevice_03", maker<PVDevice_03>(), "Qor::pv.PVDevice",
         {"read:S", "write:S", "debugRead:S", "debugWrite:S", "revokePrefetch:M"}},
        {"PVBusSlaveControl_03", maker<PVBusSlaveControl_03>(), nullptr, k_slaveControlBehaviours},
        {"pv::BusSlaveControl", maker<pv::BusSlaveControl>(), nullptr, k_slaveControlBehaviours},
        {"PVBusMapperControl_03", maker<PVBusMapperControl_03>(), nullptr,
         {"remap:S", "allBusMapChanging:M", "sendAllBusMapChangingToUpstreamPort:M",
          "handleDownstreamDVMMessageFromUpstream:S", "handleUpstreamDVMMessageFromDownstream:S",
          "getDVMNodesCanSendTo:M", "getMyArcIdentifier:M", "printDVMNodes:M", "handleSnoopRequest:S",
          "injectSnoopRequest:M", "reset:M"}},
        {"FlashLoaderPort_03", maker<FlashLoaderPort_03>(), nullptr, {"loadFlashFile:S", "saveFlashFile:S"}},
        {"KeyboardStatus_03", maker<KeyboardStatus_03>(), nullptr, {"keyDown:S", "keyUp:S"}},
        {"PS2Data_03", maker<PS2Data_03>(), nullptr, {"setClockData:P", "getData:P", "putData:P"}},
        {"MMC_Protocol_03", maker<MMC_Protocol_03>(), nullptr,
         {"cmd:S", "Rx:M", "Rx_rdy:S", "Tx:M", "Tx_done:S", "cmd_name:S", "Xfer_end:M"}},
    };
}

TEST(PortClasses, BehavioursKindsAndProtocolNamesFollowTheirTables)
{
    const std::vector<PortClassCase> cases = portClassCases();
    ASSERT_EQ(21u, cases.size());
    for (const PortClassCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<ke::Port> port = c.make();
        EXPECT_EQ(c.behaviours, behaviourTable(*port));
        EXPECT_EQ(c.protocolName ? c.protocolName : "", port->getProtocolName());
        EXPECT_EQ("(unpublished port)", port->getName());
        // Every connector is named after its behaviour and belongs to the port.
        for (std::size_t i = 0; i < port->getBehaviourCount(); ++i) {
            EXPECT_EQ(port->getBehaviourName(i), port->getBehaviourConnector(i)->getName());
            EXPECT_EQ(port.get(), port->getBehaviourConnector(i)->getParent());
        }
    }
}

// ---- the protocol part ----

// The slot of a virtual operation among the protocol's operations, counted
// from 0 after the two destructor slots (the platform's ABI: a pointer to a
// virtual member holds 1 + the vtable offset).
template <class F>
std::ptrdiff_t operationIndex(F operation)
{
    struct {
        std::ptrdiff_t pointer;
        std::ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof(raw) == sizeof(F), "pointer to member layout");
    std::memcpy(&raw, &operation, sizeof raw);
    return (raw.pointer - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)) - 2;
}

TEST(PortClasses, ControlProtocolOperationsAreInBehaviourOrder)
{
    typedef protocol_Builtin__ControlProtocol P;
    EXPECT_EQ(0, operationIndex(&P::configure));
    EXPECT_EQ(3, operationIndex(&P::reset));
    EXPECT_EQ(7, operationIndex(&P::disconnect));
    EXPECT_EQ(13, operationIndex(&P::callSimEngine));
    EXPECT_EQ(16, operationIndex(&P::idle));
    EXPECT_EQ(19, operationIndex(&P::message));
    EXPECT_EQ(0, operationIndex(&protocol_ClockSignal::setClock));
    EXPECT_EQ(3, operationIndex(&protocol_ClockSignal::currentTicks));
    EXPECT_EQ(14, operationIndex(&protocol_PVBusSlaveControl::reset));
    EXPECT_EQ(10, operationIndex(&protocol_PVBusMapperControl::reset));
    EXPECT_EQ(5, operationIndex(&protocol_MMC_Protocol::cmd_name));
    EXPECT_EQ(6, operationIndex(&protocol_MMC_Protocol::Xfer_end));
}

struct ControlOwner {
    int level = -1;
    std::string file;
    void onReset(int l) { level = l; }
    void onLoad(const std::string& f) { file = f; }
    std::string onProperty(const std::string& key) { return "value of " + key; }
};

TEST(PortClasses, ProtocolPartCallsTheBehaviourConnector)
{
    Builtin__ControlProtocol_03 port;
    ControlOwner owner;
    port.reset.bind<&ControlOwner::onReset>(&owner);
    port.loadApplicationFile.bind<&ControlOwner::onLoad>(&owner);
    port.getProperty.bind<&ControlOwner::onProperty>(&owner);
    protocol_Builtin__ControlProtocol& protocol = port.protocol();
    protocol.reset(3);
    protocol.loadApplicationFile("image.axf");
    EXPECT_EQ(3, owner.level);
    EXPECT_EQ("image.axf", owner.file);
    EXPECT_EQ("value of k", protocol.getProperty("k"));
}

TEST(PortClasses, UnboundBehaviourReportsAndAnswersZero)
{
    TimerControl_03 port;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const uint32_t remaining = port.protocol().remaining();
    testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, remaining);
    EXPECT_NE(std::string::npos, errors.find("*** Call to undefined behaviour:")) << errors;
}

// ---- connections by behaviour name ----

bool linked(ke::ConnectorBase* a, ke::ConnectorBase* b)
{
    const ke::DirectedConnectorBase* da = a->asDirectedConnector();
    const ke::DirectedConnectorBase* db = b->asDirectedConnector();
    if (da != nullptr && db != nullptr) {
        for (ke::DirectedConnectorBase* c : da->getConnectedTo())
            if (c == db)
                return true;
        for (ke::DirectedConnectorBase* c : da->getConnectedFrom())
            if (c == db)
                return true;
        return false;
    }
    const ke::PeerConnectorBase* pa = a->asPeerConnector();
    const ke::PeerConnectorBase* pb = b->asPeerConnector();
    if (pa == nullptr || pb == nullptr)
        return false;
    for (ke::PeerConnectorBase* c : pa->getPeers())
        if (c == pb)
            return true;
    for (ke::PeerConnectorBase* c : pa->getGroupMembers())
        if (c == pb)
            return true;
    return false;
}

bool hasAnyLink(ke::ConnectorBase* a)
{
    if (const ke::DirectedConnectorBase* d = a->asDirectedConnector())
        return !d->getConnectedTo().empty() || !d->getConnectedFrom().empty();
    const ke::PeerConnectorBase* p = a->asPeerConnector();
    return p != nullptr && (p->isGrouped() || !p->getPeers().empty());
}

// Pairs of behaviours of the same name linked after connecting `a` to `b`.
std::size_t linkedPairs(ke::Port& a, ke::Port& b)
{
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < a.getBehaviourCount(); ++i) {
        ke::ConnectorBase* other = b.findBehaviour(a.getBehaviourName(i));
        if (other != nullptr && linked(a.getBehaviourConnector(i), other))
            ++pairs;
    }
    return pairs;
}

TEST(PortClasses, GeneratedControlPortMeetsTheFrameworkControlPortByName)
{
    Builtin__ControlProtocol_03 generated;
    ke::KEControlProtocol framework;
    generated.connect(framework);
    EXPECT_EQ(20u, linkedPairs(generated, framework));
    EXPECT_FALSE(hasAnyLink(framework.findBehaviour("setParameterAttribute")));

    // A behaviour the framework side implements reaches it through the
    // generated port's protocol part.
    ControlOwner owner;
    framework.reset.bind<&ControlOwner::onReset>(&owner);
    generated.protocol().reset(2);
    EXPECT_EQ(2, owner.level);
}

TEST(PortClasses, GeneratedSlaveControlMeetsTheBusSlaveControlInAllFifteen)
{
    PVBusSlaveControl_03 generated;
    pv::BusSlaveControl handWritten;
    generated.connect(handWritten);
    EXPECT_EQ(15u, linkedPairs(generated, handWritten));
}

// A memory's control side: records which provide-storage behaviour ran and
// with what.
struct StorageRecorder {
    void plain(uint64_t first, uint64_t last, const uint8_t* storage) { note("plain", first, last, storage, -1, -1); }
    void plainWritable(uint64_t first, uint64_t last, uint8_t* storage) { note("plain", first, last, storage, -1, -1); }
    void readEx(uint64_t first, uint64_t last, const uint8_t* storage, double latency)
    {
        note("Ex", first, last, storage, latency, -1);
    }
    void writeEx(uint64_t first, uint64_t last, uint8_t* storage, double latency)
    {
        note("Ex", first, last, storage, -1, latency);
    }
    void readWriteEx(uint64_t first, uint64_t last, uint8_t* storage, double readLatency, double writeLatency)
    {
        note("Ex", first, last, storage, readLatency, writeLatency);
    }
    void note(const char* form, uint64_t first, uint64_t last, const uint8_t* storage, double read, double write)
    {
        calls.push_back(form);
        this->first = first;
        this->last = last;
        this->storage = storage;
        readLatency = read;
        writeLatency = write;
    }
    std::vector<std::string> calls;
    uint64_t first = 0;
    uint64_t last = 0;
    const uint8_t* storage = nullptr;
    double readLatency = -2;
    double writeLatency = -2;
};

// A plain provide-storage call reaches a memory that implements only the
// latency form as that form with latency 0; a memory that implements the
// plain form gets the plain call alone.
TEST(PortClasses, GeneratedSlaveControlPassesPlainStorageToTheLatencyForm)
{
    struct Row {
        const char* behaviour;
        std::function<void(pv::BusSlaveControl&, StorageRecorder&)> bindEx;
        std::function<void(pv::BusSlaveControl&, StorageRecorder&)> bindPlain;
        std::function<void(PVBusSlaveControl_03&, uint8_t*)> callPlain;
        double readLatency;
        double writeLatency;
    };
    const Row rows[] = {
        {"provideReadStorage",
         [](pv::BusSlaveControl& p, StorageRecorder& r) { p.provideReadStorageEx.bind<&StorageRecorder::readEx>(&r); },
         [](pv::BusSlaveControl& p, StorageRecorder& r) { p.provideReadStorage.bind<&StorageRecorder::plain>(&r); },
         [](PVBusSlaveControl_03& p, uint8_t* host) { p.provideReadStorage(0x1000, 0x3000, host); }, 0.0, -1},
        {"provideWriteStorage",
         [](pv::BusSlaveControl& p, StorageRecorder& r) { p.provideWriteStorageEx.bind<&StorageRecorder::writeEx>(&r); },
         [](pv::BusSlaveControl& p, StorageRecorder& r) {
             p.provideWriteStorage.bind<&StorageRecorder::plainWritable>(&r);
         },
         [](PVBusSlaveControl_03& p, uint8_t* host) { p.provideWriteStorage(0x1000, 0x3000, host); }, -1, 0.0},
        {"provideReadWriteStorage",
         [](pv::BusSlaveControl& p, StorageRecorder& r) {
             p.provideReadWriteStorageEx.bind<&StorageRecorder::readWriteEx>(&r);
         },
         [](pv::BusSlaveControl& p, StorageRecorder& r) {
             p.provideReadWriteStorage.bind<&StorageRecorder::plainWritable>(&r);
         },
         [](PVBusSlaveControl_03& p, uint8_t* host) { p.provideReadWriteStorage(0x1000, 0x3000, host); }, 0.0, 0.0},
    };
    uint8_t host[0x2000] = {};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.behaviour);
        {
            PVBusSlaveControl_03 owner;
            pv::BusSlaveControl memory;
            StorageRecorder recorder;
            row.bindEx(memory, recorder);
            owner.connect(memory);
            row.callPlain(owner, host);
            EXPECT_EQ(recorder.calls, std::vector<std::string>{"Ex"});
            EXPECT_EQ(recorder.first, 0x1000u);
            EXPECT_EQ(recorder.last, 0x3000u);
            EXPECT_EQ(recorder.storage, host);
            EXPECT_EQ(recorder.readLatency, row.readLatency);
            EXPECT_EQ(recorder.writeLatency, row.writeLatency);
        }
        {
            PVBusSlaveControl_03 owner;
            pv::BusSlaveControl memory;
            StorageRecorder recorder;
            row.bindEx(memory, recorder);
            row.bindPlain(memory, recorder);
            owner.connect(memory);
            row.callPlain(owner, host);
            EXPECT_EQ(recorder.calls, std::vector<std::string>{"plain"}) << "the default stays out of the way";
        }
    }
}

struct Card {
    mmc_cmd_t lastCommand = mmc_cmd_t(0);
    mmc_resp_t command(mmc_cmd_t c, uint32_t, void*)
    {
        lastCommand = c;
        return mmc_resp_t(7);
    }
};

struct CardInterface {
    uint32_t received = 0;
    bool rx(const uint8_t*, uint32_t length)
    {
        received = length;
        return true;
    }
};

TEST(PortClasses, OneCardProtocolClassServesTheSlaveAndTheMasterEnd)
{
    MMC_Protocol_03 cardPort;      // the card's slave port "mmc"
    MMC_Protocol_03 interfacePort; // the card interface's master port "mmc_m"
    Card card;
    CardInterface interface;
    cardPort.cmd.bind<&Card::command>(&card);
    interfacePort.Rx.bind<&CardInterface::rx>(&interface);
    interfacePort.connect(cardPort);
    EXPECT_EQ(7u, linkedPairs(interfacePort, cardPort));

    EXPECT_EQ(mmc_resp_t(7), interfacePort.protocol().cmd(mmc_cmd_t(17), 0, nullptr));
    EXPECT_EQ(mmc_cmd_t(17), card.lastCommand);
    const uint8_t block[4] = {1, 2, 3, 4};
    EXPECT_TRUE(cardPort.protocol().Rx(block, 4));
    EXPECT_EQ(4u, interface.received);
}

} // namespace
