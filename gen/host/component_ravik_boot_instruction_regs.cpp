#include "gen/host/component_ravik_boot_instruction_regs.h"

#include "bus/register_write_adapters.h"
#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "framework/register_map.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"
#include "gen/registers/register_window.h"

#include <string>
#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Ravik_Boot_InstructionRegs Bir;
using ke::RegisterMapAccess;

// Reads of 1, 2, 4 or 8 bytes, writes of 4; every refusal aborts.
const RegisterAccessRule accessRule = {bytes1 | bytes2 | bytes4 | bytes8, bytes4, 2, false,
                                       ": unaligned read - aborting\n", 1,
                                       ": ignoring read of unsupported size access\n", 2};

#define VELMORA_BIR_WORD(n)                                                                                   \
    {4 * n, "BIR[" #n "]", 32, RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Bir::words, n>, nullptr,  \
     ke::registerWriter<&Bir::writeOnce>, true, n}
#define VELMORA_BIR_MIRROR(n)                                                                                 \
    {4 * n, "BIR[" #n "]", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&Bir::readMirror>, \
     ke::registerWriter<&Bir::refuseReadOnly>, true, n % 4}

const ke::RegisterRow registerRows[] = {
    VELMORA_BIR_WORD(0),    VELMORA_BIR_WORD(1),    VELMORA_BIR_WORD(2),    VELMORA_BIR_WORD(3),
    VELMORA_BIR_MIRROR(4),  VELMORA_BIR_MIRROR(5),  VELMORA_BIR_MIRROR(6),  VELMORA_BIR_MIRROR(7),
    VELMORA_BIR_MIRROR(8),  VELMORA_BIR_MIRROR(9),  VELMORA_BIR_MIRROR(10), VELMORA_BIR_MIRROR(11),
    VELMORA_BIR_MIRROR(12), VELMORA_BIR_MIRROR(13), VELMORA_BIR_MIRROR(14), VELMORA_BIR_MIRROR(15),
};
#undef VELMORA_BIR_WORD
#undef VELMORA_BIR_MIRROR

#define VELMORA_BIR_ID(offset, name, value)                                                               \
    {offset, name, 32, RegisterMapAccess::ReadOnly, value, nullptr, nullptr,                              \
     ke::registerWriter<&Bir::refuseReadOnly>, false}
const ke::RegisterRow identificationRows[] = {
    VELMORA_BIR_ID(0xFD0, "PID4", 0x04), VELMORA_BIR_ID(0xFE0, "PID0", 0x72), VELMORA_BIR_ID(0xFE4, "PID1", 0xB0),
    VELMORA_BIR_ID(0xFE8, "PID2", 0x0B), VELMORA_BIR_ID(0xFEC, "PID3", 0x00), VELMORA_BIR_ID(0xFF0, "CID0", 0x0D),
    VELMORA_BIR_ID(0xFF4, "CID1", 0xF0), VELMORA_BIR_ID(0xFF8, "CID2", 0x05), VELMORA_BIR_ID(0xFFC, "CID3", 0xB1),
};
#undef VELMORA_BIR_ID

const ke::DebugParameterRow parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Bir::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x1000009C, "RO_ACCESS", ke::parameterMember<&Bir::RO_ACCESS>(), "Stream ID of master for BIR read access", 0,
     "0", 0, 32, false, false},
    {0x10000067, "RW_ACCESS", ke::parameterMember<&Bir::RW_ACCESS>(), "Stream ID of master for BIR write access", 0,
     "0", 0, 32, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable debugTable = {"Ravik_Boot_InstructionRegs", nullptr, parameterRows, nullptr, &Bir::registerMap};

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Ravik_Boot_InstructionRegs", "Peripheral", "Ravik Boot Instruction Registers", "",
                             "unreleased", nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Ravik_Boot_InstructionRegs", "", "unreleased",
                                               "Ravik Boot Instruction Registers", "Peripheral", 3, 0, 0, nullptr,
                                               0, nullptr, 0);
    return info;
}

} // namespace

const ke::RegisterMap Component__Ravik_Boot_InstructionRegs::registerMap(registerRows);
const ke::RegisterMap Component__Ravik_Boot_InstructionRegs::identificationMap(identificationRows);

Component__Ravik_Boot_InstructionRegs::Component__Ravik_Boot_InstructionRegs(const char* name,
                                                                             ke::SimulationContext* context,
                                                                             const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__Ravik_Boot_InstructionRegs_TUVO);
    takeParameterDescriptions(&Ravik_Boot_InstructionRegs_GetFactory);
    createChildren(registerWindowChildren);
    resetResources();
    ports_.device.read.bind<&Bir::read>(this);
    ports_.device.write.bind<&Bir::write>(this);
    ports_.device.debugRead.bind<&Bir::debugRead>(this);
    ports_.device.debugWrite.bind<&Bir::write>(this);
    ports_.poreset.setValue.bind<&Bir::bir_reset>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    setAddressMapPort(addressable_);
    wirePorts(registerWindowWiring);
    applyParameterValues();
}

Component__Ravik_Boot_InstructionRegs::~Component__Ravik_Boot_InstructionRegs() = default;

uint32_t Component__Ravik_Boot_InstructionRegs::readMirror(const ke::RegisterRow& row) { return words[row.index]; }

void Component__Ravik_Boot_InstructionRegs::writeOnce(const ke::RegisterRow& row, uint32_t value)
{
    if (!writable[row.index]) {
        sendRegisterMessage(*this, ": Write access error : Attempt to write register more than once at 0x", row.offset);
        pendingAbort = true;
        return;
    }
    words[row.index] = value;
    writable[row.index] = false;
}

void Component__Ravik_Boot_InstructionRegs::refuseReadOnly(const ke::RegisterRow& row, uint32_t)
{
    sendRegisterMessage(*this, ": Write access error : Read Only register at 0x", row.offset);
    pendingAbort = true;
}

uint32_t Component__Ravik_Boot_InstructionRegs::registerRead(uint32_t offset, uint32_t width)
{
    uint32_t value = 0;
    if (registerMap.read(*this, offset, value))
        return width == 1 ? (value & 0xFFu) : width == 2 ? (value & 0xFFFFu) : value;
    if (identificationMap.read(*this, offset, value))
        return value;
    if (debugAccess) {
        sendRegisterMessage(*this, ": Debugging allows accesing reserved space at 0x", offset);
    } else {
        sendRegisterMessage(*this, ": Read access error : Reserved space at 0x", offset);
        pendingAbort = true;
    }
    return 0;
}

void Component__Ravik_Boot_InstructionRegs::registerWrite(uint32_t offset, uint32_t value, uint32_t masterId)
{
    if (masterId != RW_ACCESS) {
        sendRegisterMessage(*this,
                            (": Write access error : Attempt to write by master id=" + std::to_string(masterId) +
                             "at addr=0x")
                                .c_str(),
                            offset);
        pendingAbort = true;
        return;
    }
    if (!registerMap.write(*this, offset, value) && !identificationMap.write(*this, offset, value)) {
        sendRegisterMessage(*this, ": Write access error : Reserved space at 0x", offset);
        pendingAbort = true;
    }
}

uint32_t Component__Ravik_Boot_InstructionRegs::registerRead(uint32_t offset)
{
    debugAccess = true;
    const uint32_t value = registerRead(offset, 4);
    debugAccess = false;
    return value;
}

void Component__Ravik_Boot_InstructionRegs::registerWrite(uint32_t offset, uint32_t value)
{
    registerWrite(offset, value, RW_ACCESS);
    pendingAbort = false;
}

pv::Tx_Result Component__Ravik_Boot_InstructionRegs::consumePendingAbort(pv::Tx_Result result)
{
    if (!pendingAbort)
        return result;
    pendingAbort = false;
    return pv::Tx_Result(2);
}

pv::Tx_Result Component__Ravik_Boot_InstructionRegs::read(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(accessRule, tx, *this, diagnostics, refusal))
        return refusal;
    const uint32_t value = registerRead(static_cast<uint32_t>(tx.address), accessBytes(tx));
    return consumePendingAbort(returnReadData(tx, value));
}

pv::Tx_Result Component__Ravik_Boot_InstructionRegs::debugRead(pv::ReadTransaction tx)
{
    debugAccess = true;
    const pv::Tx_Result result = read(tx);
    debugAccess = false;
    return result;
}

pv::Tx_Result Component__Ravik_Boot_InstructionRegs::write(pv::WriteTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitWrite(accessRule, tx, refusal))
        return refusal;
    registerWrite(static_cast<uint32_t>(tx.address), pv::writtenRegisterValue(tx), writingMasterId(tx));
    return consumePendingAbort(pv::Tx_Result(1));
}

void Component__Ravik_Boot_InstructionRegs::bir_reset(ke::Signal::State state)
{
    if (diagnostics >= 1)
        printBehaviourLine(*this, std::string("bir_reset(") + signalStateName(state) + ") enter");
    if (state == ke::Signal::Set)
        reset(0);
}

void Component__Ravik_Boot_InstructionRegs::reset(int level)
{
    if (diagnostics >= 4) {
        printBehaviourLine(*this, "reset() enter");
        printBehaviourLine(*this, "reset() about to trigger composition.reset()");
    }
    resetChildren(level);
    for (bool& w : writable)
        w = true;
    pendingAbort = false;
    debugAccess = false;
    if (diagnostics >= 4)
        printBehaviourLine(*this, "reset() leave");
}

void Component__Ravik_Boot_InstructionRegs::resetResources() { registerMap.reset(*this); }

void Component__Ravik_Boot_InstructionRegs::onReset(int level) { reset(level); }

ke::ComponentFactory* Ravik_Boot_InstructionRegs_GetFactory()
{
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__Ravik_Boot_InstructionRegs>(targetInfo(), debugTable,
                                                                             registerWindowChildren);
}

} // namespace IoT_Velmora_NMS
