#include "gen/onchip/component_ravik_sccregs.h"

#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "framework/register_map.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"

#include <new>
#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Ravik_SCCRegs SCC;
using ke::RegisterMapAccess;
using ke::RegisterStore;

template <SCC::Word W>
void* word(ke::ComponentBase& component)
{
    return &static_cast<SCC&>(component).words[W];
}

// {offset, name, width, access, value, storage, read, write, debugger may
// write, index, reset rule, description, held copy, implemented bits,
// store rule}. The values at init and reset are resetRegisters' to set.
const ke::RegisterRow registerRows[] = {
    {0x000, "CFG_REG0", 32, RegisterMapAccess::ReadOnly, 0, &word<SCC::CfgReg0>, nullptr, nullptr, true},
    {0x004, "CFG_REG1", 32, RegisterMapAccess::ReadWrite, 0, &word<SCC::CfgReg1>},
    {0x008, "CFG_REG2", 32, RegisterMapAccess::ReadWrite, 0, &word<SCC::CfgReg2>, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "", {nullptr, 0}, 1, RegisterStore::Field},
    {0x010, "CFG_REG4", 32, RegisterMapAccess::ReadOnly, 0, ke::memberAddress<&SCC::cfgReg4View>,
     ke::registerReader<&SCC::readCfgReg4>, nullptr, false},
    {0x014, "CFG_REG5", 32, RegisterMapAccess::ReadWrite, 0, &word<SCC::CfgReg5>},
    {0x018, "CFG_REG6", 32, RegisterMapAccess::ReadWrite, 0, &word<SCC::CfgReg6>, nullptr,
     ke::registerWriter<&SCC::writeCfgReg6>},
    {0x01C, "CFG_REG7", 32, RegisterMapAccess::ReadWrite, 0, &word<SCC::CfgReg7>, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "", {nullptr, 0}, 1, RegisterStore::Field},
    {0x0A0, "SYS_CFGDATA_RTN", 32, RegisterMapAccess::ReadOnly, 0, &word<SCC::CfgDataRtn>, nullptr,
     ke::registerWriter<&SCC::writeRefused>, true},
    {0x0A4, "SYS_CFGDATA_OUT", 32, RegisterMapAccess::ReadOnly, 0, &word<SCC::CfgDataOut>, nullptr,
     ke::registerWriter<&SCC::writeRefused>, true},
    {0xFF8, "SCC_AID", 32, RegisterMapAccess::ReadOnly, 0, &word<SCC::SccAid>, nullptr,
     ke::registerWriter<&SCC::writeRefused>, false},
    {0xFFC, "SCC_ID", 32, RegisterMapAccess::ReadOnly, 0, &word<SCC::SccId>, nullptr,
     ke::registerWriter<&SCC::writeRefused>, false},
};

const ke::RegisterRow holeRows[] = {
    {0x00C, "reserved", 32, RegisterMapAccess::ReadOnly, 0},
};

const ke::DebugParameterRow parameterRows[] = {
    {0x100000B4, "cpuwait", ke::parameterMember<&SCC::cpuwait>(), "Whether to hold SE PS0 CPU in reset at boot", 0,
     "false", 0, 0, false, false},
    {0x10000000, "diagnostics", ke::parameterMember<&SCC::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x100000B5, "SCC_ID.AN", ke::parameterMember<&SCC::partNumber>(),
     "SCC_ID[15:4], Primary part number i.e. Application Note number", SCC::defaultPartNumber, "0x0", 0, 0xFFF,
     false, false},
    {0x100000B6, "IP_ARCH", ke::parameterMember<&SCC::ipArch>(), "IP Architecture", 4, "0x4", 0, 8, false, false},
    {0x100000B7, "CFGREGNUM", ke::parameterMember<&SCC::cfgRegNum>(), "Number of SCC Config Registers", 8, "0x8",
     0, 21, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

// The read-only warning follows the name without a separator.
const ke::DebugTable debugTable = {"Ravik_SCCRegs", nullptr, parameterRows, "", &SCC::registerMap};

const char description[] = "Ravik VQM Serial Communication Control(SCC) Registers";

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Ravik_SCCRegs", "Peripheral", description, "", "unreleased", nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Ravik_SCCRegs", "", "unreleased", description, "Peripheral", 5,
                                               0, 0, nullptr, 0, nullptr, 0);
    return info;
}

} // namespace

const ke::RegisterMap Component__Ravik_SCCRegs::registerMap(registerRows);
const ke::RegisterMap Component__Ravik_SCCRegs::holeMap(holeRows);

Component__Ravik_SCCRegs::Component__Ravik_SCCRegs(const char* name, ke::SimulationContext* context,
                                                   const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__Ravik_SCCRegs_TUVO);
    takeParameterDescriptions(&Ravik_SCCRegs_GetFactory);
    createChildren(registerWindowChildren);
    ports_.device.read.bind<&SCC::read>(this);
    ports_.device.write.bind<&SCC::write>(this);
    ports_.device.debugRead.bind<&SCC::read>(this);
    ports_.device.debugWrite.bind<&SCC::write>(this);
    ports_.scc_reset_in.setValue.bind<&SCC::resetInput>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    setAddressMapPort(addressable_);
    wirePorts(registerWindowWiring);
    applyParameterValues();
}

Component__Ravik_SCCRegs::~Component__Ravik_SCCRegs() = default;

uint32_t Component__Ravik_SCCRegs::readCfgReg4(const ke::RegisterRow&) { return cfgReg4Value; }

void Component__Ravik_SCCRegs::writeCfgReg6(const ke::RegisterRow&, uint32_t value) { updateCpuWait(value & 1u); }

void Component__Ravik_SCCRegs::writeRefused(const ke::RegisterRow& row, uint32_t)
{
    warnInvalidWriteAddress(*this, row.offset);
}

uint32_t Component__Ravik_SCCRegs::registerRead(uint32_t offset)
{
    uint32_t value = 0;
    registerMap.read(*this, offset, value);
    return value;
}

void Component__Ravik_SCCRegs::registerWrite(uint32_t offset, uint32_t value)
{
    writeRegisterOrWarn(*this, registerMap, offset, value, &holeMap);
}

void Component__Ravik_SCCRegs::driveCpuWait(ke::Signal::State state)
{
    if (ports_.cpuwait_out.setValue.isUnbound())
        return;
    cpuWaitDriven_ = state;
    ports_.cpuwait_out.setValue(state);
}

void Component__Ravik_SCCRegs::updateCpuWait(uint32_t bit)
{
    if (bit != words[CfgReg6])
        driveCpuWait(bit != 0 ? ke::Signal::Set : ke::Signal::Clear);
    words[CfgReg6] = bit;
}

void Component__Ravik_SCCRegs::resetRegisters()
{
    words[CfgReg1] = 0;
    words[CfgReg2] = 0;
    cfgReg4View = cfgReg4Value;
    words[CfgReg5] = cfgReg5ResetValue;
    updateCpuWait(cpuwait ? 1u : 0u);
    // A control reset cleared the bit without a word to the consumer: tell
    // it the bit is down now, so that both agree.
    if (words[CfgReg6] == 0 && cpuWaitDriven_ == ke::Signal::Set)
        driveCpuWait(ke::Signal::Clear);
    words[CfgReg7] = 0;
    words[CfgDataRtn] = 0;
    words[SccAid] = sccAidFields | cfgRegNum;
    words[CfgDataOut] = 0;
    words[SccId] = (implementerCode << 24) | (uint32_t(ipArch) << 16) | ((partNumber & 0xFFFu) << 4);
}

pv::Tx_Result Component__Ravik_SCCRegs::read(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(onchipRegisterAccessRule, tx, *this, diagnostics, refusal))
        return refusal;
    return returnRegisterRead(onchipRegisterAccessRule, tx,
                              registerRead(static_cast<uint32_t>(tx.address) & ~3u));
}

pv::Tx_Result Component__Ravik_SCCRegs::write(pv::WriteTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitWrite(onchipRegisterAccessRule, tx, refusal))
        return refusal;
    registerWrite(static_cast<uint32_t>(tx.address), writtenWord(tx));
    return pv::Tx_Result(1);
}

void Component__Ravik_SCCRegs::resetInput(ke::Signal::State state)
{
    if (resetEdge_.assertedBy(state))
        onReset(0);
}

void Component__Ravik_SCCRegs::onInit()
{
    initChildren();
    resetRegisters();
}

void Component__Ravik_SCCRegs::resetResources()
{
    for (uint32_t& w : words)
        w = 0;
    cfgReg4View = 0;
}

void Component__Ravik_SCCRegs::onReset(int level)
{
    if (diagnostics > 3) {
        printBehaviourLine(*this, "reset() enter");
        printBehaviourLine(*this, "reset() about to trigger composition.reset()");
    }
    resetChildren(level);
    resetRegisters();
    if (diagnostics > 3)
        printBehaviourLine(*this, "reset() leave");
}

ke::ComponentFactory* Ravik_SCCRegs_GetFactory()
{
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__Ravik_SCCRegs>(targetInfo(), debugTable, registerWindowChildren);
}

} // namespace IoT_Velmora_NMS
