#include "gen/onchip/component_ravik_ioregs.h"

#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "framework/register_map.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"

#include <new>
#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Ravik_IORegs IO;
using ke::RegisterMapAccess;
using ke::RegisterStore;

// {offset, name, width, access, value at init and reset, storage, read,
// write, debugger may write, index, reset rule, description, held copy,
// implemented bits, store rule}
const ke::RegisterRow registerRows[] = {
    {0x08, "FPGAIO_BUTTON", 32, RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&IO::button>, nullptr, nullptr,
     true, 0, ke::RegisterReset::Value, "", {nullptr, 0}, IO::buttonBits, RegisterStore::Field},
    {0x28, "FPGAIO_SWITCH", 32, RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&IO::switches>, nullptr, nullptr,
     false, 0, ke::RegisterReset::Value, "", {nullptr, 0}, IO::switchBits, RegisterStore::Field},
    {0x50, "FPGAIO_GP_REG1", 32, RegisterMapAccess::ReadWrite, 0xFFFFFFFF, ke::memberAddress<&IO::gpReg1>},
    {0x54, "FPGAIO_GP_REG2", 32, RegisterMapAccess::ReadWrite, 0xFFFFFFFF, ke::memberAddress<&IO::gpReg2>},
    {0x58, "FPGAIO_GP_REG3", 32, RegisterMapAccess::ReadOnly, IO::gpReg3Value, ke::memberAddress<&IO::gpReg3View>,
     ke::registerReader<&IO::readFixed>, ke::registerWriter<&IO::writeRefused>, false},
    {0x5C, "FPGAIO_GP_REG4", 32, RegisterMapAccess::ReadOnly, IO::gpReg4Value, ke::memberAddress<&IO::gpReg4View>,
     ke::registerReader<&IO::readFixed>, ke::registerWriter<&IO::writeRefused>, false},
};

const ke::DebugParameterRow parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&IO::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

// The read-only warning follows the name without a separator.
const ke::DebugTable debugTable = {"Ravik_IORegs", nullptr, parameterRows, "", &IO::registerMap};

const char description[] = "Ravik VQM System Control and I/O Registers";

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Ravik_IORegs", "Peripheral", description, "", "unreleased", nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Ravik_IORegs", "", "unreleased", description, "Peripheral", 1, 0,
                                               0, nullptr, 0, nullptr, 0);
    return info;
}

} // namespace

const ke::RegisterMap Component__Ravik_IORegs::registerMap(registerRows);

Component__Ravik_IORegs::Component__Ravik_IORegs(const char* name, ke::SimulationContext* context,
                                                 const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__Ravik_IORegs_TUVO);
    takeParameterDescriptions(&Ravik_IORegs_GetFactory);
    createChildren(registerWindowChildren);
    ports_.device.read.bind<&IO::read>(this);
    ports_.device.write.bind<&IO::write>(this);
    ports_.device.debugRead.bind<&IO::read>(this);
    ports_.device.debugWrite.bind<&IO::write>(this);
    ports_.io_reset_in.setValue.bind<&IO::resetInput>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    setAddressMapPort(addressable_);
    wirePorts(registerWindowWiring);
    applyParameterValues();
}

Component__Ravik_IORegs::~Component__Ravik_IORegs() = default;

uint32_t Component__Ravik_IORegs::readFixed(const ke::RegisterRow& row) { return row.resetValue; }

void Component__Ravik_IORegs::writeRefused(const ke::RegisterRow& row, uint32_t)
{
    warnInvalidWriteAddress(*this, row.offset);
}

uint32_t Component__Ravik_IORegs::registerRead(uint32_t offset)
{
    uint32_t value = 0;
    registerMap.read(*this, offset, value);
    return value;
}

void Component__Ravik_IORegs::registerWrite(uint32_t offset, uint32_t value)
{
    writeRegisterOrWarn(*this, registerMap, offset, value);
}

pv::Tx_Result Component__Ravik_IORegs::read(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(onchipRegisterAccessRule, tx, *this, diagnostics, refusal))
        return refusal;
    return returnRegisterRead(onchipRegisterAccessRule, tx,
                              registerRead(static_cast<uint32_t>(tx.address) & ~3u));
}

pv::Tx_Result Component__Ravik_IORegs::write(pv::WriteTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitWrite(onchipRegisterAccessRule, tx, refusal))
        return refusal;
    registerWrite(static_cast<uint32_t>(tx.address), writtenWord(tx));
    return pv::Tx_Result(1);
}

void Component__Ravik_IORegs::resetInput(ke::Signal::State state)
{
    if (resetEdge_.assertedBy(state))
        onReset(0);
}

void Component__Ravik_IORegs::onInit()
{
    initChildren();
    registerMap.reset(*this);
}

void Component__Ravik_IORegs::resetResources()
{
    button = switches = gpReg1 = gpReg2 = gpReg3View = gpReg4View = 0;
}

void Component__Ravik_IORegs::onReset(int level)
{
    if (diagnostics > 3) {
        printBehaviourLine(*this, "reset() enter");
        printBehaviourLine(*this, "reset() about to trigger composition.reset()");
    }
    resetChildren(level);
    registerMap.reset(*this);
    if (diagnostics > 3)
        printBehaviourLine(*this, "reset() leave");
}

ke::ComponentFactory* Ravik_IORegs_GetFactory()
{
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__Ravik_IORegs>(targetInfo(), debugTable, registerWindowChildren);
}

} // namespace IoT_Velmora_NMS
