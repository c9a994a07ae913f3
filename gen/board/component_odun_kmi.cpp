#include "gen/board/component_odun_kmi.h"

#include "bus/slave/bus_slave_factory.h"
#include "components/clocks/clock_divider_factory.h"
#include "framework/child_entry.h"
#include "framework/debug_table.h"
#include "framework/table_parameter_filter.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/registers/register_window.h"

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Odun_KMI K;

// Reads of 1, 2 or 4 bytes aligned to their size get the addressed bytes
// of the register. Writes of 1, 2 or 4 bytes must start at a register's
// first byte, which admitWrite's alignment to the width does not say.
const RegisterAccessRule accessRule = {bytes1 | bytes2 | bytes4, bytes1 | bytes2 | bytes4, 2, false, nullptr, 0,
                                       nullptr, 0, NarrowRead::AddressedBytes};

ke::ComponentFactory* clockDividerFactory() { return ke::ClockDividerFactory_new(); }

const ke::ChildValue windowSize[] = {ke::fixedU64("size", 4096), ke::endOfValues()};

// The constructor makes them and the factory lists them: the divider first,
// so init and reset reach it first.
const ke::ChildEntry children[] = {
    {"clk_divider", &clockDividerFactory},
    {"busslave", &pv::BusSlaveFactory::create, &ke::makeTableFilter<registerWindowSizeFilter>, windowSize},
    {nullptr, nullptr},
};

const KelvorComponent::Connection wiring[] = {
    {"pvbus", "busslave.pvbus_s", 1},
    {"busslave.device", "device", 1},
    {"clock", "clk_divider.clk_in", 1},
    {"clock_rate", "clk_divider.rate", 1},
    {nullptr, nullptr, 0},
};

// 1 when the byte has an even number of 1 bits: the odd-parity bit sent
// with it.
uint32_t oddParityBit(uint8_t byte)
{
    uint32_t ones = 0;
    for (uint8_t b = byte; b != 0; b &= static_cast<uint8_t>(b - 1))
        ++ones;
    return (ones & 1u) == 0 ? 1u : 0u;
}

} // namespace

const ke::RegisterRow K::registerRows[] = {
    {KMICR, "KMICR", 32, ke::RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&K::readControlRow>,
     ke::registerWriter<&K::writeControlRow>, true, 0, ke::RegisterReset::Kept, "Control"},
    {KMISTAT, "KMISTAT", 32, ke::RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&K::readStatus>, nullptr,
     true, 0, ke::RegisterReset::Kept, "Status"},
    // A debugger reads the byte without taking it.
    {KMIDATA, "KMIDATA", 32, ke::RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&K::readData>,
     ke::registerWriter<&K::writeData>, true, 0, ke::RegisterReset::Kept, "Data", ke::heldValue<&K::rxData>()},
    {KMICLKDIV, "KMICLKDIV", 32, ke::RegisterMapAccess::ReadWrite, 0, nullptr,
     ke::registerReader<&K::readClockDivisor>, ke::registerWriter<&K::writeClockDivisor>, true, 0,
     ke::RegisterReset::Kept, "Clock divisor"},
    {KMIIR, "KMIIR", 32, ke::RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&K::readInterrupts>, nullptr,
     true, 0, ke::RegisterReset::Kept, "Interrupt status"},
    {0xFE0, "KMIPeriphID0", 32, ke::RegisterMapAccess::ReadOnly, 0xE6, nullptr, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Peripheral id 0"},
    {0xFE4, "KMIPeriphID1", 32, ke::RegisterMapAccess::ReadOnly, 0xD4, nullptr, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Peripheral id 1"},
    {0xFE8, "KMIPeriphID2", 32, ke::RegisterMapAccess::ReadOnly, 0x19, nullptr, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Peripheral id 2"},
    {0xFEC, "KMIPeriphID3", 32, ke::RegisterMapAccess::ReadOnly, 0x00, nullptr, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Peripheral id 3"},
    {0xFF0, "KMIVarnexID0", 32, ke::RegisterMapAccess::ReadOnly, 0x7A, nullptr, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Varnex id 0"},
    {0xFF4, "KMIVarnexID1", 32, ke::RegisterMapAccess::ReadOnly, 0xC1, nullptr, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Varnex id 1"},
    {0xFF8, "KMIVarnexID2", 32, ke::RegisterMapAccess::ReadOnly, 0x62, nullptr, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Varnex id 2"},
    {0xFFC, "KMIVarnexID3", 32, ke::RegisterMapAccess::ReadOnly, 0x8E, nullptr, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Varnex id 3"},
};
const ke::RegisterMap K::registerMap(K::registerRows);

namespace {
const ke::DebugTable debugTable = {"Odun_KMI", nullptr, nullptr, nullptr, &K::registerMap};
}

Component__Odun_KMI::Component__Odun_KMI(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable)
{
    setDebugAdaptorSettings(Component__Odun_KMI_TUVO);
    takeParameterDescriptions(&Odun_KMI_GetFactory);
    createChildren(children);
    ports_.device.read.bind<&K::deviceRead>(this);
    ports_.device.write.bind<&K::deviceWrite>(this);
    ports_.device.debugRead.bind<&K::deviceDebugRead>(this);
    ports_.device.debugWrite.bind<&K::deviceDebugWrite>(this);
    ports_.ps2device.getData.bind<&K::getData>(this);
    ports_.ps2device.putData.bind<&K::putData>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__Odun_KMI::~Component__Odun_KMI() = default;

// ---- registers ----

uint32_t Component__Odun_KMI::registerRead(uint32_t offset)
{
    uint32_t value = 0;
    registerMap.read(*this, offset, value);
    return value;
}

void Component__Odun_KMI::registerWrite(uint32_t offset, uint32_t value) { registerMap.write(*this, offset, value); }

uint32_t Component__Odun_KMI::readControlRow(const ke::RegisterRow&) { return control; }

uint32_t Component__Odun_KMI::readStatus(const ke::RegisterRow&)
{
    uint32_t value = status & (StatusReceiveFull | StatusTransmitBusy | StatusTransmitEmpty);
    if ((control & ControlForceDataLow) == 0)
        value |= 1u << 0;
    if ((control & ControlForceClockLow) == 0)
        value |= 1u << 1;
    value |= oddParityBit(rxData) << 2;
    return value;
}

uint32_t Component__Odun_KMI::readData(const ke::RegisterRow&)
{
    if ((status & StatusReceiveFull) != 0) {
        intPending = static_cast<uint8_t>(intPending & ~InterruptReceive);
        status = static_cast<uint8_t>(status & ~StatusReceiveFull);
        updateInterrupt();
        setClockData(ps2clockdata_idle);
    }
    return rxData;
}

uint32_t Component__Odun_KMI::readClockDivisor(const ke::RegisterRow&) { return clockDivisor; }

uint32_t Component__Odun_KMI::readInterrupts(const ke::RegisterRow&) { return intPending & intEnable; }

void Component__Odun_KMI::writeControlRow(const ke::RegisterRow&, uint32_t value) { writeControl(value); }

void Component__Odun_KMI::writeData(const ke::RegisterRow&, uint32_t value)
{
    intPending = static_cast<uint8_t>(intPending & ~InterruptTransmit);
    txData = static_cast<uint8_t>(value);
    status = static_cast<uint8_t>((status & ~StatusTransmitEmpty) | StatusTransmitBusy);
    updateInterrupt();
    setClockData(ps2clockdata_request);
}

void Component__Odun_KMI::writeClockDivisor(const ke::RegisterRow&, uint32_t value)
{
    clockDivisor = static_cast<uint8_t>(value & 0xFu);
    if (!ports_.clock_rate.set.isUnbound())
        ports_.clock_rate.set(1, clockDivisor + 1u);
}

// ---- behaviour ----

void Component__Odun_KMI::writeControl(uint32_t value)
{
    control = static_cast<uint8_t>(value);
    ps2clockdata_state line;
    if ((control & ControlForceClockLow) != 0 && (control & ControlForceDataLow) == 0)
        line = ps2clockdata_inhibit;
    else if ((control & ControlForceDataLow) != 0)
        line = ps2clockdata_request;
    else if ((status & StatusTransmitEmpty) != 0)
        line = (status & StatusReceiveFull) != 0 ? ps2clockdata_inhibit : ps2clockdata_idle;
    else
        line = ps2clockdata_request; // a byte the device has not taken yet
    setClockData(line);
    intEnable = static_cast<uint8_t>(((control & ControlTransmitInterruptEnable) != 0 ? InterruptTransmit : 0) |
                                     ((control & ControlReceiveInterruptEnable) != 0 ? InterruptReceive : 0));
    updateInterrupt();
}

void Component__Odun_KMI::updateInterrupt()
{
    const bool active = (intPending & intEnable) != 0;
    if (active == intOutput)
        return;
    intOutput = active;
    if (!ports_.intr.setValue.isUnbound())
        ports_.intr.setValue(active ? ke::Signal::Set : ke::Signal::Clear);
}

void Component__Odun_KMI::setClockData(ps2clockdata_state state)
{
    if (!ports_.ps2device.setClockData.isUnbound())
        ports_.ps2device.setClockData(state);
}

uint8_t Component__Odun_KMI::getData()
{
    if ((status & StatusTransmitBusy) != 0) {
        intPending |= InterruptTransmit;
        status = static_cast<uint8_t>((status & ~StatusTransmitBusy) | StatusTransmitEmpty);
        updateInterrupt();
    }
    setClockData(ps2clockdata_idle);
    return txData;
}

void Component__Odun_KMI::putData(uint8_t data)
{
    // A byte arriving while the last one is unread is lost.
    if ((status & StatusReceiveFull) == 0) {
        intPending |= InterruptReceive;
        status |= StatusReceiveFull;
        rxData = data;
        updateInterrupt();
    }
    // Holds the device off until software reads KMIDATA.
    setClockData(ps2clockdata_inhibit);
}

void Component__Odun_KMI::onInit()
{
    initChildren();
    status = 0;
    clockDivisor = 0;
    intOutput = false;
}

void Component__Odun_KMI::onReset(int level)
{
    resetChildren(level);
    status = StatusTransmitEmpty;
    rxData = 0;
    txData = 0;
    intPending = InterruptTransmit;
    clockDivisor = 0;
    intEnable = 0;
    writeControl(0);
    if (!ports_.clock_rate.set.isUnbound())
        ports_.clock_rate.set(1, 1);
}

// ---- bus ----

pv::Tx_Result Component__Odun_KMI::deviceRead(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(accessRule, tx, *this, 0, refusal))
        return refusal;
    return returnRegisterRead(accessRule, tx, registerRead(static_cast<uint32_t>(tx.address) & ~3u));
}

pv::Tx_Result Component__Odun_KMI::deviceWrite(pv::WriteTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitWrite(accessRule, tx, refusal) || (tx.address & 3u) != 0)
        return pv::Tx_Result(2);
    registerWrite(static_cast<uint32_t>(tx.address), writtenWord(tx));
    return pv::Tx_Result(1);
}

pv::Tx_Result Component__Odun_KMI::deviceDebugRead(pv::ReadTransaction tx) { return ports_.device.read(tx); }

pv::Tx_Result Component__Odun_KMI::deviceDebugWrite(pv::WriteTransaction tx) { return ports_.device.write(tx); }

ke::ComponentFactory* Odun_KMI_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info =
        boardTargetInfo("Odun_KMI", "Qor Varnex PS2 Keyboard/Mouse Interface(Odun)", "SystemIP");
    return newBoardFactory<Component__Odun_KMI>(info, debugTable, children);
}

} // namespace IoT_Velmora_NMS
