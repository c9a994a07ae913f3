// All 31 generated port classes in one table: behaviour names in
// order, each connector's kind and signature (checked at compile time) and
// the protocol name.

#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
#include "gen/ports/dashboard_ports.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include "components/visualisation/vis_raster_layout.h"
#include "framework/directed_connector_base.h"
#include "framework/peer_connector_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace IoT_Velmora_NMS;

// Used on both sides of the comparison: KindOf derives it from a connector's static type, and
// kindOf asks the connector object at run time.
enum class Kind { Master, Slave, Peer };

// Declared without a definition, so a table entry whose type is not one of the three connector
// templates fails to compile instead of getting some default kind.
template <class C>
struct KindOf;
// The partial specialisations match on the template alone and accept every signature S. The
// signature itself is checked separately, by the static_assert in ROW.
template <class S>
struct KindOf<ke::MasterConnector<S>> {
    static constexpr Kind value = Kind::Master;
};
template <class S>
struct KindOf<ke::SlaveConnector<S>> {
    static constexpr Kind value = Kind::Slave;
};
template <class S>
struct KindOf<ke::PeerConnector<S>> {
    static constexpr Kind value = Kind::Peer;
};

// What is expected of one behaviour. Its index is not stored: the position in PortCase::behaviours
// is the expected index in the port.
struct Behaviour {
    // The name the port reports, which need not be the C++ member's identifier: the control
    // protocol's member `disconnect_` is listed as "disconnect".
    const char* name;
    Kind kind;
    // Gives the address of the member inside the port passed in. The lambda behind it casts the
    // port to the class of its row without a run-time check, so it may be called only with a port
    // that the same row's `make` created.
    std::function<ke::ConnectorBase*(ke::Port&)> member;
};

// One port class with everything the test expects of it. The table is built from a braced list,
// whose elements are copied into the vector, so this type has to stay copyable; a std::unique_ptr
// member holding a ready-made port would not compile.
struct PortCase {
    const char* className;
    // Creates a fresh port on every call and hands its ownership to the caller. It is returned as
    // the base class, so the test reaches it through the general ke::Port interface.
    std::function<std::unique_ptr<ke::Port>()> make;
    // Empty for the classes that report no protocol name. The test compares empty names as well,
    // so a class that starts to report one needs its row changed.
    const char* protocolName;
    // The order matters, as entry i is compared with behaviour i of the port. A behaviour inserted
    // in the middle of a class must be inserted at the same place here.
    std::vector<Behaviour> behaviours;
};

// One behaviour: the member must have exactly the connector type given.
#define ROW(P, member, name, ...)                                                                         \
    Behaviour{name, KindOf<__VA_ARGS__>::value, [](ke::Port& port) -> ke::ConnectorBase* {                \
                  static_assert(std::is_same<decltype(P::member), __VA_ARGS__>::value, #P "::" name);     \
                  return &static_cast<P&>(port).member;                                                   \
              }}
// The connector's signature is taken as variadic arguments because the preprocessor splits at the
// commas inside void (*)(uint64_t, uint64_t); __VA_ARGS__ puts them together again. For example,
// M(InstructionCount_03, getRunState, uint32_t (*)()) becomes a Behaviour named "getRunState" of
// Kind::Master, whose lambda compiles only if that member is exactly ke::MasterConnector<uint32_t
// (*)()>.
#define M(P, name, ...) ROW(P, name, #name, ke::MasterConnector<__VA_ARGS__>)
// The member's identifier is turned into the expected name, here as in M and PR. A behaviour whose
// name differs from its member has to be written with ROW, which takes the two separately.
#define S(P, name, ...) ROW(P, name, #name, ke::SlaveConnector<__VA_ARGS__>)
#define PR(P, name, ...) ROW(P, name, #name, ke::PeerConnector<__VA_ARGS__>)
// The class is named once and serves both as the text shown in failures and as the type to create.
// The entries that follow become the behaviour list in the order written. The one-letter helper
// macros are undefined after the table, so that they cannot touch the code below it.
#define PORT(P, protocol, ...)                                                                            \
    PortCase{#P, [] { return std::unique_ptr<ke::Port>(new P()); }, protocol, {__VA_ARGS__}}

// The complete connector type for the entry that uses ROW directly. ROW expects the whole type,
// whereas M, S and PR expect only the signature and add the connector template themselves.
typedef ke::SlaveConnector<void (*)()> VoidSlave;

// Builds the whole table anew on each call. No port is created here; that happens only when a
// row's `make` runs.
std::vector<PortCase> portCases()
{
    using pv::ReadTransaction;
    using pv::Tx_Result;
    using pv::WriteTransaction;
    // The rows may stand in any order, since each is tested by itself, but the entries within a
    // row may not. The types must match to the letter: in MMC_Protocol_03, Rx takes a const
    // uint8_t* and Tx a uint8_t*, and exchanging the two stops the build. A new port class needs a
    // row here and a higher count in the test.
    return {
        // The host, enclave, external-system and on-chip protocols.
        PORT(CounterInterface_03, "", M(CounterInterface_03, getCounterValue, uint64_t (*)()),
             M(CounterInterface_03, requestSignalUpdate, void (*)(uint64_t)),
             S(CounterInterface_03, signalUpdate, void (*)()), S(CounterInterface_03, setEnabled, void (*)(bool)),
             M(CounterInterface_03, requestEventUpdate, void (*)(uint64_t)),
             S(CounterInterface_03, eventUpdate, void (*)())),
        PORT(InstructionCount_03, "", M(InstructionCount_03, getValue, uint64_t (*)()),
             M(InstructionCount_03, getRunState, uint32_t (*)())),
        PORT(SerialData_03, "", PR(SerialData_03, dataTransmit, void (*)(uint16_t)),
             PR(SerialData_03, dataReceive, uint16_t (*)()), PR(SerialData_03, signalsSet, void (*)(uint8_t)),
             PR(SerialData_03, signalsGet, uint8_t (*)())),
        PORT(ValueState_03, "", PR(ValueState_03, setValue, void (*)(uint32_t)),
             PR(ValueState_03, getValue, uint32_t (*)())),
        PORT(Value_03, "", PR(Value_03, setValue, void (*)(uint32_t))),
        PORT(Value_64_03, "", PR(Value_64_03, setValue, void (*)(uint64_t))),
        // The dashboard protocols.
        PORT(GUIPollCallback_03, "", S(GUIPollCallback_03, gui_callback, void (*)())),
        PORT(LCDLayoutInfo_03, "", S(LCDLayoutInfo_03, setLayoutInfo, void (*)(int, int, uint32_t, uint32_t))),
        PORT(LCD_03, "", S(LCD_03, lock, const VisRasterLayout* (*)()), S(LCD_03, unlock, void (*)()),
             S(LCD_03, update, void (*)(int, int, uint32_t, uint32_t)),
             S(LCD_03, setPreferredLayout, void (*)(uint32_t, uint32_t, uint32_t))),
        PORT(MouseStatus_03, "", S(MouseStatus_03, mouseMove, void (*)(int, int)),
             S(MouseStatus_03, mouseButton, void (*)(uint8_t, bool))),
        PORT(VisEventRecorderProtocol_03, "", S(VisEventRecorderProtocol_03, getEvent, bool (*)(VisEvent*)),
             S(VisEventRecorderProtocol_03, putEvent, void (*)(const VisEvent*)),
             S(VisEventRecorderProtocol_03, registerVisRegion, void (*)(VisRegion*, const char*)),
             M(VisEventRecorderProtocol_03, processEvents, void (*)())),
        // The board's protocols.
        PORT(Signal_03, "Qor::ke.Signal", PR(Signal_03, setValue, void (*)(ke::Signal::State))),
        PORT(StateSignal_03, "Qor::ke.StateSignal", PR(StateSignal_03, setValue, void (*)(ke::Signal::State)),
             PR(StateSignal_03, getValue, ke::Signal::State (*)())),
        PORT(ClockSignal_03, "", PR(ClockSignal_03, setClock, void (*)(ke::v1_scheduler::FrequencySource*)),
             PR(ClockSignal_03, getClock, ke::v1_scheduler::FrequencySource* (*)()),
             PR(ClockSignal_03, rateInHz, double (*)()), PR(ClockSignal_03, currentTicks, uint64_t (*)())),
        PORT(ClockRateControl_03, "", PR(ClockRateControl_03, set, void (*)(uint32_t, uint32_t)),
             PR(ClockRateControl_03, set64, void (*)(uint64_t, uint64_t))),
        PORT(PVBus_03, "Qor::pv.PVBus", S(PVBus_03, read, Tx_Result (*)(ReadTransaction)),
             S(PVBus_03, write, Tx_Result (*)(WriteTransaction)),
             S(PVBus_03, debugRead, Tx_Result (*)(ReadTransaction)),
             S(PVBus_03, debugWrite, Tx_Result (*)(WriteTransaction)),
             M(PVBus_03, busMapChanged, void (*)(uint64_t, uint64_t)),
             S(PVBus_03, discoverDownstreamChildDVMNodes, void (*)(DVM::DownstreamVisitor*)),
             M(PVBus_03, discoverUpstreamParentDVMNodes, void (*)(DVM::UpstreamVisitor*)),
             M(PVBus_03, cohSnoopRequest, void (*)(COH::SnoopRequest*)),
             M(PVBus_03, debugCOHSnoopRequest, void (*)(COH::SnoopRequest*)),
             S(PVBus_03, doReadAccess, Tx_Result (*)(pv::DownstreamRequest<pv::AccessRead>*)),
             S(PVBus_03, doWriteAccess, Tx_Result (*)(pv::DownstreamRequest<pv::AccessWrite>*))),
        PORT(PVDevice_03, "Qor::pv.PVDevice", S(PVDevice_03, read, Tx_Result (*)(ReadTransaction)),
             S(PVDevice_03, write, Tx_Result (*)(WriteTransaction)),
             S(PVDevice_03, debugRead, Tx_Result (*)(ReadTransaction)),
             S(PVDevice_03, debugWrite, Tx_Result (*)(WriteTransaction)),
             M(PVDevice_03, revokePrefetch, void (*)(pv::RevokeTransaction*, ke::range_t<uint64_t>))),
        PORT(PVBusSlaveControl_03, "", S(PVBusSlaveControl_03, setFillPattern, void (*)(uint32_t, uint32_t)),
             S(PVBusSlaveControl_03, setAccess, void (*)(uint64_t, uint64_t, pv::accessType, pv::accessMode)),
             S(PVBusSlaveControl_03, getReadStorage, const uint8_t* (*)(uint64_t, uint64_t*)),
             S(PVBusSlaveControl_03, getWriteStorage, uint8_t* (*)(uint64_t, uint64_t*)),
             S(PVBusSlaveControl_03, getRegionIterHandle, uint32_t (*)()),
             S(PVBusSlaveControl_03, getNextRegionInfo, bool (*)(uint32_t, pv::PVBusSlaveRegionInfo*)),
             S(PVBusSlaveControl_03, closeRegionIterHandle, void (*)(uint32_t)),
             S(PVBusSlaveControl_03, provideReadStorage, void (*)(uint64_t, uint64_t, const uint8_t*)),
             S(PVBusSlaveControl_03, provideReadStorageEx, void (*)(uint64_t, uint64_t, const uint8_t*, double)),
             S(PVBusSlaveControl_03, provideWriteStorage, void (*)(uint64_t, uint64_t, uint8_t*)),
             S(PVBusSlaveControl_03, provideWriteStorageEx, void (*)(uint64_t, uint64_t, uint8_t*, double)),
             S(PVBusSlaveControl_03, provideReadWriteStorage, void (*)(uint64_t, uint64_t, uint8_t*)),
             S(PVBusSlaveControl_03, provideReadWriteStorageEx,
               void (*)(uint64_t, uint64_t, uint8_t*, double, double)),
             S(PVBusSlaveControl_03, configure, void (*)(pv::slave_config_t*)),
             S(PVBusSlaveControl_03, reset, void (*)())),
        PORT(PVBusMapperControl_03, "", S(PVBusMapperControl_03, remap, uint32_t (*)(pv::RemapRequest&)),
             M(PVBusMapperControl_03, allBusMapChanging, void (*)()),
             M(PVBusMapperControl_03, sendAllBusMapChangingToUpstreamPort, void (*)(uint32_t)),
             S(PVBusMapperControl_03, handleDownstreamDVMMessageFromUpstream,
               DVM::error_response_t (*)(uint32_t, void*, DVM::Message*)),
             S(PVBusMapperControl_03, handleUpstreamDVMMessageFromDownstream,
               DVM::error_response_t (*)(uint32_t, void*, DVM::Message*)),
             M(PVBusMapperControl_03, getDVMNodesCanSendTo,
               bool (*)(std::vector<pv::DVMNodeRecord>&, std::vector<pv::DVMNodeRecord>&)),
             M(PVBusMapperControl_03, getMyArcIdentifier, void* (*)()),
             M(PVBusMapperControl_03, printDVMNodes, void (*)(std::ostream&, const std::string&)),
             S(PVBusMapperControl_03, handleSnoopRequest, void (*)(COH::SnoopRequest*, bool)),
             M(PVBusMapperControl_03, injectSnoopRequest, void (*)(COH::SnoopRequest*, bool)),
             M(PVBusMapperControl_03, reset, void (*)())),
        PORT(TimerCallback_03, "", PR(TimerCallback_03, signal, uint32_t (*)())),
        PORT(TimerCallback64_03, "", PR(TimerCallback64_03, signal, uint64_t (*)())),
        PORT(TimerControl_03, "", S(TimerControl_03, cancel, void (*)()), S(TimerControl_03, set, void (*)(uint32_t)),
             S(TimerControl_03, isSet, bool (*)()), S(TimerControl_03, remaining, uint32_t (*)())),
        PORT(TimerControl64_03, "", S(TimerControl64_03, cancel, void (*)()),
             S(TimerControl64_03, set, void (*)(uint64_t)), S(TimerControl64_03, isSet, bool (*)()),
             S(TimerControl64_03, remaining, uint64_t (*)())),
        PORT(MMC_Protocol_03, "", S(MMC_Protocol_03, cmd, mmc_resp_t (*)(mmc_cmd_t, uint32_t, void*)),
             M(MMC_Protocol_03, Rx, bool (*)(const uint8_t*, uint32_t)), S(MMC_Protocol_03, Rx_rdy, void (*)()),
             M(MMC_Protocol_03, Tx, bool (*)(uint8_t*, uint32_t)), S(MMC_Protocol_03, Tx_done, void (*)()),
             S(MMC_Protocol_03, cmd_name, const char* (*)(mmc_cmd_t)), M(MMC_Protocol_03, Xfer_end, void (*)())),
        PORT(PS2Data_03, "", PR(PS2Data_03, setClockData, void (*)(ps2clockdata_state)),
             PR(PS2Data_03, getData, uint8_t (*)()), PR(PS2Data_03, putData, void (*)(uint8_t))),
        PORT(KeyboardStatus_03, "", S(KeyboardStatus_03, keyDown, void (*)(ATKeyCode)),
             S(KeyboardStatus_03, keyUp, void (*)(ATKeyCode))),
        PORT(FlashLoaderPort_03, "", S(FlashLoaderPort_03, loadFlashFile, uint32_t (*)(FlashLoader*)),
             S(FlashLoaderPort_03, saveFlashFile, uint32_t (*)(FlashLoader*))),
        PORT(SchedulerThreadControl_03, "", S(SchedulerThreadControl_03, waitTicks, void (*)(uint64_t)),
             S(SchedulerThreadControl_03, setupThread, void (*)(uint32_t, void*, const ke::SchedulerThreadParameters*)),
             M(SchedulerThreadControl_03, threadProc, void (*)(uint32_t, void*))),
        PORT(SchedulerThreadEventControl_03, "", S(SchedulerThreadEventControl_03, wait, void (*)()),
             S(SchedulerThreadEventControl_03, notify, void (*)())),
        PORT(Builtin__ControlProtocol_03, "Qor::Builtin.ControlProtocol",
             S(Builtin__ControlProtocol_03, configure, void (*)(const ke::Params&)),
             S(Builtin__ControlProtocol_03, init, void (*)()), S(Builtin__ControlProtocol_03, interconnect, void (*)()),
             S(Builtin__ControlProtocol_03, reset, void (*)(int)),
             S(Builtin__ControlProtocol_03, loadApplicationFile, void (*)(const std::string&)),
             S(Builtin__ControlProtocol_03, serializeState, void (*)(const char*, cp::SerializationInterface*)),
             S(Builtin__ControlProtocol_03, interrupt, void (*)()),
             ROW(Builtin__ControlProtocol_03, disconnect_, "disconnect", VoidSlave),
             S(Builtin__ControlProtocol_03, terminate, void (*)()),
             S(Builtin__ControlProtocol_03, populateTUVOMap,
               void (*)(std::map<std::string, eslapi::CAInterface*>&, const std::string&)),
             S(Builtin__ControlProtocol_03, step, void (*)()),
             S(Builtin__ControlProtocol_03, getProperty, std::string (*)(const std::string&)),
             S(Builtin__ControlProtocol_03, bypass, std::string (*)(const std::string&)),
             M(Builtin__ControlProtocol_03, callSimEngine, std::string (*)(const std::string&)),
             S(Builtin__ControlProtocol_03, run, void (*)()), S(Builtin__ControlProtocol_03, stop, void (*)()),
             PR(Builtin__ControlProtocol_03, idle, void (*)()), M(Builtin__ControlProtocol_03, quit, void (*)()),
             S(Builtin__ControlProtocol_03, setSimulationEngine, void (*)(ke::SimulationEngine*)),
             M(Builtin__ControlProtocol_03, message, void (*)(const std::string&, int))),
        PORT(Builtin__AddressablePortProtocol_03, "Qor::Builtin.AddressablePortProtocol",
             S(Builtin__AddressablePortProtocol_03, mapRange, ke::Port* (*)(uint64_t, uint64_t, uint64_t, uint64_t)),
             S(Builtin__AddressablePortProtocol_03, mapDefault, ke::Port* (*)()),
             S(Builtin__AddressablePortProtocol_03, unmapRange, void (*)(ke::Port*))),
    };
}

#undef PORT
#undef PR
#undef S
#undef M
#undef ROW

// Reads the kind from the object and not from its C++ type, so it can disagree with the table if a
// connector describes itself wrongly.
Kind kindOf(ke::ConnectorBase& connector)
{
    // Peers have to be sorted out first, because the line below uses the result of
    // asDirectedConnector without a null check.
    if (connector.asPeerConnector() != nullptr)
        return Kind::Peer;
    // Whatever is directed and not a master counts as a slave; there is no separate answer for any
    // other value.
    return connector.asDirectedConnector()->getKind() == ke::DirectedConnectorBase::MasterKind ? Kind::Master
                                                                                                 : Kind::Slave;
}

// Completes at run time what the macros check while compiling. The compiler settles each member's
// type, but only a live port can show at which index, under which name and with which connector it
// publishes that member.
TEST(PortClassTable, EveryClassHoldsItsProtocolsBehavioursInOrder)
{
    const std::vector<PortCase> cases = portCases();
    // Notices a row that was added or dropped by accident, which the loop alone would not, as it
    // tests only the rows it finds.
    EXPECT_EQ(cases.size(), 31u);
    for (const PortCase& row : cases) {
        // Together with the trace in the inner loop, this puts the class and the behaviour into
        // each failure message, which would otherwise not tell the 31 rows apart.
        SCOPED_TRACE(row.className);
        std::unique_ptr<ke::Port> port = row.make();
        EXPECT_EQ(port->getProtocolName(), row.protocolName);
        // The ports are created on their own and never given a name, so each must answer with this
        // placeholder.
        EXPECT_EQ(port->getName(), "(unpublished port)");
        // This must be ASSERT, because the loop takes its limit from the table and uses it as an
        // index into the port. If the table listed four behaviours and the port had three, index 3
        // would be asked for. A mismatch ends the whole test, so the rows after it are not looked
        // at.
        ASSERT_EQ(port->getBehaviourCount(), row.behaviours.size());
        for (std::size_t i = 0; i < row.behaviours.size(); ++i) {
            const Behaviour& expected = row.behaviours[i];
            SCOPED_TRACE(expected.name);
            EXPECT_EQ(port->getBehaviourName(i), expected.name);
            ke::ConnectorBase* connector = port->getBehaviourConnector(i);
            // Compares addresses, which finds mistakes the types cannot show. keyDown and keyUp of
            // KeyboardStatus_03 have the same connector type, so if the port published them in
            // exchanged places, everything would still compile, but the address at index 0 would
            // be that of keyUp.
            EXPECT_EQ(connector, expected.member(*port));
            // The connector keeps a name of its own besides the one the port gives for the index,
            // and the two must agree. For the control protocol's eighth entry both are
            // "disconnect", without the underscore of the member.
            EXPECT_EQ(connector->getName(), expected.name);
            // The expected kind comes from the declared type and the actual one from the connector
            // itself, so this checks that the two agree.
            EXPECT_EQ(kindOf(*connector), expected.kind);
        }
    }
}

// Guards against state shared between objects of one class, such as a connector held once for all
// of them: a binding made on one port must not be visible on another.
TEST(PortClassTable, TwoPortsOfOneClassAreIndependent)
{
    LCD_03 first, second;
    EXPECT_NE(&first.lock, &second.lock);
    struct Screen {
        VisRasterLayout layout;
        const VisRasterLayout* lock() { return &layout; }
    } screen;
    // Only the first port gets an implementation. The call through its protocol has to return this
    // screen's layout, and the second port is then asked for its state without being called, so no
    // undefined-behaviour report is written.
    first.lock.bind<&Screen::lock>(&screen);
    EXPECT_EQ(first.protocol().lock(), &screen.layout);
    EXPECT_TRUE(second.lock.isUnbound());
}

} // namespace
