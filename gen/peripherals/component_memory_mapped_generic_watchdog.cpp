#include "gen/peripherals/component_memory_mapped_generic_watchdog.h"

#include "bus/access_buffer.h"
#include "bus/register_write_adapters.h"
#include "bus/slave/bus_slave_factory.h"
#include "bus/transaction_attributes.h"
#include "framework/child_entry.h"
#include "framework/debug_table.h"
#include "framework/table_parameter_filter.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/kit/generated_properties.h"
#include "gen/registers/register_window.h"

#include <sstream>
#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__MemoryMappedGenericWatchdog D;

const KelvorComponent::PropertyEntry* properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"MemoryMappedGenericWatchdog", "Peripheral", "Qor Generic Watchdog", "", "unreleased", nullptr});
    return table.data();
}

// Reads of 1, 2, 4 or 8 bytes get the register's low bits (8 bytes: zero
// above bit 31); control writes are 4 or 8 bytes, refresh writes 4; all
// aligned to their size.
const RegisterAccessRule controlRule = {bytes1 | bytes2 | bytes4 | bytes8, bytes4 | bytes8, 2, false, nullptr, 0,
                                        nullptr, 0, NarrowRead::LowBits};
const RegisterAccessRule refreshRule = {bytes1 | bytes2 | bytes4 | bytes8, bytes4, 2, false, nullptr, 0, nullptr, 0,
                                        NarrowRead::LowBits};

const ke::ChildValue windowSize[] = {ke::fixedU64("size", 4096), ke::endOfValues()};

// The constructor makes them and the factory lists them.
const ke::ChildEntry children[] = {
    {"busctlbase", &pv::BusSlaveFactory::create, &ke::makeTableFilter<registerWindowSizeFilter>, windowSize},
    {"busrefbase", &pv::BusSlaveFactory::create, &ke::makeTableFilter<registerWindowSizeFilter>, windowSize},
    {nullptr, nullptr},
};

const KelvorComponent::Connection wiring[] = {
    {"ctl_pvbus_s", "busctlbase.pvbus_s", 1},
    {"busctlbase.device", "ctl_device", 1},
    {"ref_pvbus_s", "busrefbase.pvbus_s", 1},
    {"busrefbase.device", "ref_device", 1},
    {nullptr, nullptr, 0},
};

std::string hex(uint64_t value)
{
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

// log2 of the access's bytes, as the diagnostic lines give the width.
uint32_t widthCode(uint32_t bytes)
{
    uint32_t code = 0;
    while (bytes > 1) {
        bytes >>= 1;
        ++code;
    }
    return code;
}

const char* frameText(bool control) { return control ? ": Control Frame" : ": Refresh Frame"; }

} // namespace

using ke::RegisterMapAccess;

const ke::RegisterRow D::controlRows[] = {
    {GWD_CS, "GWD_CS", 32, RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&D::controlStatus>, nullptr,
     ke::registerWriter<&D::writeControlStatus>},
    {GWD_OFFSET, "GWD_OFFSET", 32, RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&D::offsetLow>, nullptr,
     ke::registerWriter<&D::writeOffset>},
    {GWD_OFFSET_HI, "GWD_OFFSET_HI", 32, RegisterMapAccess::ReadWrite, 0, nullptr,
     ke::registerReader<&D::readOffsetHigh>, ke::registerWriter<&D::writeOffsetHigh>},
    {GWD_COMPARE, "GWD_COMPARE", 32, RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&D::compareLow>, nullptr,
     ke::registerWriter<&D::writeCompare>},
    {GWD_COMPARE_HI, "GWD_COMPARE_HI", 32, RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&D::compareHigh>,
     nullptr, ke::registerWriter<&D::writeCompareHigh>},
    {GWD_IIDR, "GWD_IIDR", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&D::readIidr>},
    {0xFD0, "GWD_PID4", 32, RegisterMapAccess::ReadOnly, 0x04},
    {0xFE0, "GWD_PID0", 32, RegisterMapAccess::ReadOnly, 0xB1},
    {0xFE4, "GWD_PID1", 32, RegisterMapAccess::ReadOnly, 0xB0},
    {0xFE8, "GWD_PID2", 32, RegisterMapAccess::ReadOnly, 0x2B},
    {0xFEC, "GWD_PID3", 32, RegisterMapAccess::ReadOnly, 0x00},
    {0xFF0, "GWD_CID0", 32, RegisterMapAccess::ReadOnly, 0x0D},
    {0xFF4, "GWD_CID1", 32, RegisterMapAccess::ReadOnly, 0xF0},
    {0xFF8, "GWD_CID2", 32, RegisterMapAccess::ReadOnly, 0x05},
    {0xFFC, "GWD_CID3", 32, RegisterMapAccess::ReadOnly, 0xB1},
};
const ke::RegisterMap D::controlMap(D::controlRows);

// Only GWD_REFRESH takes writes; the frame's PID0 differs from the control frame's.
const ke::RegisterRow D::refreshRows[] = {
    {GWD_REFRESH, "GWD_REFRESH", 32, RegisterMapAccess::WriteOnly, 0, nullptr, nullptr,
     ke::registerWriter<&D::writeRefresh>},
    {GWD_IIDR, "GWD_IIDR", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&D::readIidr>},
    {0xFD0, "GWD_PID4", 32, RegisterMapAccess::ReadOnly, 0x04},
    {0xFE0, "GWD_PID0", 32, RegisterMapAccess::ReadOnly, 0xB0},
    {0xFE4, "GWD_PID1", 32, RegisterMapAccess::ReadOnly, 0xB0},
    {0xFE8, "GWD_PID2", 32, RegisterMapAccess::ReadOnly, 0x2B},
    {0xFEC, "GWD_PID3", 32, RegisterMapAccess::ReadOnly, 0x00},
    {0xFF0, "GWD_CID0", 32, RegisterMapAccess::ReadOnly, 0x0D},
    {0xFF4, "GWD_CID1", 32, RegisterMapAccess::ReadOnly, 0xF0},
    {0xFF8, "GWD_CID2", 32, RegisterMapAccess::ReadOnly, 0x05},
    {0xFFC, "GWD_CID3", 32, RegisterMapAccess::ReadOnly, 0xB1},
};
const ke::RegisterMap D::refreshMap(D::refreshRows);

const ke::DebugParameterRow D::parameterRows[] = {
    {0x10000066, "NONSECURE", ke::parameterMember<&D::NONSECURE>(), "Non-Secure", 0, "false", ke::fullRangeMinimum,
     ke::fullRangeMaximum, false, false},
    {0x1000003a, "product_id", ke::parameterMember<&D::product_id>(), "Product Identifier", 0, "0x0",
     ke::fullRangeMinimum, ke::fullRangeMaximum, false, false, true},
    {0x10000000, "diagnostics", ke::parameterMember<&D::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x1000009d, "arch_version", ke::parameterMember<&D::arch_version>(), "Architecture version. Available 0 and 1",
     0, "0", 0, 1, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

namespace {
const ke::DebugTable debugTable = {"MemoryMappedGenericWatchdog", nullptr, D::parameterRows, nullptr, nullptr};
}

Component__MemoryMappedGenericWatchdog::Component__MemoryMappedGenericWatchdog(const char* name,
                                                                               ke::SimulationContext* context,
                                                                               const ke::Params& params)
    : KelvorComponent(name, context, params, properties(), &debugTable)
{
    setDebugAdaptorSettings(Component__MemoryMappedGenericWatchdog_TUVO);
    takeParameterDescriptions(&MemoryMappedGenericWatchdog_GetFactory);
    createChildren(children);
    ports_.reset_in.setValue.bind<&D::resetIn>(this);
    ports_.cntvalueb.signalUpdate.bind<&D::signalUpdate>(this);
    ports_.cntvalueb.setEnabled.bind<&D::counterSetEnabled>(this);
    ports_.cntvalueb.eventUpdate.bind<&D::counterEventUpdate>(this);
    ports_.ctl_device.read.bind<&D::controlRead>(this);
    ports_.ctl_device.write.bind<&D::controlWrite>(this);
    ports_.ctl_device.debugRead.bind<&D::ctlDebugRead>(this);
    ports_.ctl_device.debugWrite.bind<&D::ctlDebugWrite>(this);
    ports_.ref_device.read.bind<&D::refreshRead>(this);
    ports_.ref_device.write.bind<&D::refreshWrite>(this);
    ports_.ref_device.debugRead.bind<&D::refDebugRead>(this);
    ports_.ref_device.debugWrite.bind<&D::refDebugWrite>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__MemoryMappedGenericWatchdog::~Component__MemoryMappedGenericWatchdog() = default;

// ---- messages ----

void Component__MemoryMappedGenericWatchdog::diagnostic(const std::string& text)
{
    if (diagnostics > 0)
        message(getName() + text, Warning);
}

void Component__MemoryMappedGenericWatchdog::reportReserved()
{
    message(getName() + " : Address 0x" + hex(GWD_OFFSET_HI) + " is reserved in architecture version " +
                std::to_string(arch_version) + "\n",
            Warning);
}

// ---- the frames ----

pv::Tx_Result Component__MemoryMappedGenericWatchdog::frameRead(Frame frame, pv::ReadTransaction& tx)
{
    const bool control = frame == Frame::Control;
    const uint32_t offset = static_cast<uint32_t>(tx.address);
    diagnostic(std::string(frameText(control)) + " read at offset 0x" + hex(offset) +
               ", width=" + std::to_string(widthCode(accessBytes(tx))));
    // A secure device answers non-secure accesses with zeros, whatever their width.
    if (secure && tx.attributes != nullptr && tx.attributes->bit(pv::TransactionAttributes::bitNonSecure))
        return returnReadData(tx, 0);
    const RegisterAccessRule& rule = control ? controlRule : refreshRule;
    pv::Tx_Result refusal;
    if (!admitRead(rule, tx, *this, 0, refusal)) {
        if (diagnostics > 0)
            message("==> generating Abort", Warning);
        return refusal;
    }
    const uint32_t word = offset & ~3u;
    uint32_t value = 0;
    if (!(control ? controlMap : refreshMap).read(*this, word, value))
        message(getName() + frameText(control) + " access(read) error: Invalid address 0x" +
                    hex(control ? word : offset) + "\n",
                Warning);
    return returnRegisterRead(rule, tx, value);
}

pv::Tx_Result Component__MemoryMappedGenericWatchdog::frameWrite(Frame frame, pv::WriteTransaction& tx)
{
    const bool control = frame == Frame::Control;
    const uint32_t offset = static_cast<uint32_t>(tx.address);
    const uint32_t bytes = accessBytes(tx);
    const uint64_t value = pv::writtenRegisterValue64(tx);
    const uint64_t shown = bytes >= 8 ? value : value & ((uint64_t(1) << (8 * bytes)) - 1);
    diagnostic(std::string(frameText(control)) + " write at offset 0x" + hex(offset) + ", width=" +
               std::to_string(widthCode(bytes)) + ", data=0x" + hex(shown));
    if (secure && tx.attributes != nullptr && tx.attributes->bit(pv::TransactionAttributes::bitNonSecure))
        return pv::Tx_Result(1);
    pv::Tx_Result refusal;
    if (!admitWrite(control ? controlRule : refreshRule, tx, refusal)) {
        if (diagnostics > 0)
            message("==> generating Abort", Warning);
        return refusal;
    }
    writeHigh_ = static_cast<uint32_t>(value >> 32);
    writeBytes_ = bytes;
    const uint32_t word = offset & ~3u;
    if (control) {
        controlMap.write(*this, word, static_cast<uint32_t>(value));
    } else if (word == GWD_REFRESH) {
        refreshMap.write(*this, word, static_cast<uint32_t>(value));
    } else {
        message(getName() + frameText(false) + " access(write) error: invalid address 0x" + hex(offset) + "\n",
                Warning);
    }
    return pv::Tx_Result(1);
}

pv::Tx_Result Component__MemoryMappedGenericWatchdog::controlRead(pv::ReadTransaction tx)
{
    return frameRead(Frame::Control, tx);
}
pv::Tx_Result Component__MemoryMappedGenericWatchdog::controlWrite(pv::WriteTransaction tx)
{
    return frameWrite(Frame::Control, tx);
}
pv::Tx_Result Component__MemoryMappedGenericWatchdog::refreshRead(pv::ReadTransaction tx)
{
    return frameRead(Frame::Refresh, tx);
}
pv::Tx_Result Component__MemoryMappedGenericWatchdog::refreshWrite(pv::WriteTransaction tx)
{
    return frameWrite(Frame::Refresh, tx);
}
// Debug accesses pass a copy to the same port's bus behaviour.
pv::Tx_Result Component__MemoryMappedGenericWatchdog::ctlDebugRead(pv::ReadTransaction tx)
{
    return ports_.ctl_device.read(tx);
}
pv::Tx_Result Component__MemoryMappedGenericWatchdog::ctlDebugWrite(pv::WriteTransaction tx)
{
    return ports_.ctl_device.write(tx);
}
pv::Tx_Result Component__MemoryMappedGenericWatchdog::refDebugRead(pv::ReadTransaction tx)
{
    return ports_.ref_device.read(tx);
}
pv::Tx_Result Component__MemoryMappedGenericWatchdog::refDebugWrite(pv::WriteTransaction tx)
{
    return ports_.ref_device.write(tx);
}

// ---- registers ----

uint32_t Component__MemoryMappedGenericWatchdog::readIidr(const ke::RegisterRow&)
{
    return (static_cast<uint32_t>(product_id) << 24) | (static_cast<uint32_t>(arch_version) << 16) | IidrImplementer;
}

uint32_t Component__MemoryMappedGenericWatchdog::readOffsetHigh(const ke::RegisterRow&)
{
    if (arch_version == 0) {
        reportReserved();
        return 0;
    }
    return offsetHigh;
}

void Component__MemoryMappedGenericWatchdog::writeControlStatus(const ke::RegisterRow&, uint32_t value)
{
    controlStatus = value;
    if ((value & CsEnable) != 0)
        refresh();
    else
        lowerStages();
}

void Component__MemoryMappedGenericWatchdog::writeOffset(const ke::RegisterRow&, uint32_t value)
{
    offsetLow = value;
    refresh();
}

void Component__MemoryMappedGenericWatchdog::writeOffsetHigh(const ke::RegisterRow&, uint32_t value)
{
    if (arch_version == 0) {
        reportReserved();
        return;
    }
    // At most 48 bits of interval.
    offsetHigh = value & 0xFFFFu;
    refresh();
}

void Component__MemoryMappedGenericWatchdog::writeCompare(const ke::RegisterRow&, uint32_t value)
{
    compareLow = value;
    if (writeBytes_ == 8)
        compareHigh = writeHigh_;
    if (enabled())
        ports_.cntvalueb.requestSignalUpdate(compare());
}

void Component__MemoryMappedGenericWatchdog::writeCompareHigh(const ke::RegisterRow&, uint32_t value)
{
    compareHigh = value;
    if (enabled())
        ports_.cntvalueb.requestSignalUpdate(compare());
}

void Component__MemoryMappedGenericWatchdog::writeRefresh(const ke::RegisterRow&, uint32_t) { refresh(); }

// ---- behaviour ----

void Component__MemoryMappedGenericWatchdog::drive(Signal_03& line, ke::Signal::State state)
{
    if (!line.setValue.isUnbound())
        line.setValue(state);
}

void Component__MemoryMappedGenericWatchdog::lowerStages()
{
    controlStatus &= ~(CsStage0 | CsStage1);
    drive(ports_.WS0, ke::Signal::Clear);
    drive(ports_.WS1, ke::Signal::Clear);
}

void Component__MemoryMappedGenericWatchdog::storeCompare(uint64_t value)
{
    compareLow = static_cast<uint32_t>(value);
    compareHigh = static_cast<uint32_t>(value >> 32);
}

void Component__MemoryMappedGenericWatchdog::refresh()
{
    lowerStages();
    // Re-armed whether enabled or not; the call back checks the enable.
    storeCompare(count() + offset());
    ports_.cntvalueb.requestSignalUpdate(compare());
}

void Component__MemoryMappedGenericWatchdog::signalUpdate()
{
    diagnostic(std::string(": CounterInterface::signalUpdate() invoked: watchdog is ") + enabledText());
    if (!enabled())
        return;
    // A call for an older request comes before the current compare value.
    if (count() < compare())
        return;
    if ((controlStatus & CsStage0) != 0) {
        drive(ports_.WS1, ke::Signal::Set);
        controlStatus |= CsStage1;
        return;
    }
    drive(ports_.WS0, ke::Signal::Set);
    controlStatus |= CsStage0;
    storeCompare(count() + offset());
    ports_.cntvalueb.requestSignalUpdate(compare());
}

void Component__MemoryMappedGenericWatchdog::counterSetEnabled(bool on)
{
    diagnostic(std::string(": CounterInterface::setEnabled(") + (on ? "1" : "0") + ") has been invoked");
}

void Component__MemoryMappedGenericWatchdog::counterEventUpdate()
{
    diagnostic(std::string(": CounterInterface::eventUpdate() unexpectedly invoked: watchdog is ") + enabledText());
}

void Component__MemoryMappedGenericWatchdog::watchdogReset()
{
    controlStatus = 0;
    offsetLow = 0;
    offsetHigh = 0;
    compareLow = 0;
    compareHigh = 0;
    drive(ports_.WS0, ke::Signal::Clear);
    drive(ports_.WS1, ke::Signal::Clear);
}

// ---- phases ----

void Component__MemoryMappedGenericWatchdog::onInit()
{
    initChildren();
    secure = !NONSECURE;
    if (diagnostics > 0)
        message(getName() + ": device is configured " + (secure ? "Secure" : "Non-Secure"), Info);
}

void Component__MemoryMappedGenericWatchdog::onReset(int level)
{
    resetChildren(level);
    watchdogReset();
}

void Component__MemoryMappedGenericWatchdog::resetIn(ke::Signal::State state)
{
    if (state == ke::Signal::Set)
        watchdogReset();
}

ke::ComponentFactory* MemoryMappedGenericWatchdog_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info =
        unreleasedTargetInfo("MemoryMappedGenericWatchdog", "Qor Generic Watchdog", "Peripheral");
    return newBoardFactory<Component__MemoryMappedGenericWatchdog>(info, debugTable, children);
}

} // namespace IoT_Velmora_NMS
