#include "gen/host/component_ravik_host_system_id.h"

#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "framework/register_map.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"
#include "gen/registers/register_window.h"

#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Ravik_Host_System_Id Id;
using ke::RegisterMapAccess;

// Reads of 4 bytes only; everything else answers Undefined; writes are
// taken and change nothing.
const RegisterAccessRule accessRule = {bytes4, 0, 0, true, ": unaligned read - aborting\n", 1,
                                       ": ignoring read of unsupported size access\n", 2};

const ke::RegisterRow registerRows[] = {
    {0x000, "BSYS_CFG[0]", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&Id::readConfiguration>,
     nullptr, false, 0},
    {0x004, "BSYS_CFG[1]", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&Id::readConfiguration>,
     nullptr, false, 1},
    {0x008, "BSYS_CFG[2]", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&Id::readConfiguration>,
     nullptr, false, 2},
    {0x00C, "BSYS_CFG[3]", 32, RegisterMapAccess::ReadOnly, 0, nullptr, nullptr, nullptr, false},
    {0x040, "SOC_ID", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&Id::readSocId>, nullptr,
     false},
    {0xFC8, "IIDR", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&Id::readIidr>, nullptr, false},
    {0xFE0, "PID0", 32, RegisterMapAccess::ReadOnly, 0x49, ke::elementAddress<&Id::pid, 0>, nullptr, nullptr, false},
    {0xFE4, "PID1", 32, RegisterMapAccess::ReadOnly, 0xB7, ke::elementAddress<&Id::pid, 1>, nullptr, nullptr, false},
    {0xFE8, "PID2", 32, RegisterMapAccess::ReadOnly, 0x1B, ke::elementAddress<&Id::pid, 2>, nullptr, nullptr, false},
    {0xFEC, "PID3", 32, RegisterMapAccess::ReadOnly, 0x00, ke::elementAddress<&Id::pid, 3>, nullptr, nullptr, false},
    {0xFD0, "PID4", 32, RegisterMapAccess::ReadOnly, 0x04, ke::elementAddress<&Id::pid, 4>, nullptr, nullptr, false},
    {0xFD4, "PID5", 32, RegisterMapAccess::ReadOnly, 0x00, ke::elementAddress<&Id::pid, 5>, nullptr, nullptr, false},
    {0xFD8, "PID6", 32, RegisterMapAccess::ReadOnly, 0x00, ke::elementAddress<&Id::pid, 6>, nullptr, nullptr, false},
    {0xFDC, "PID7", 32, RegisterMapAccess::ReadOnly, 0x00, ke::elementAddress<&Id::pid, 7>, nullptr, nullptr, false},
    {0xFF0, "CID0", 32, RegisterMapAccess::ReadOnly, 0x0D, ke::elementAddress<&Id::cid, 0>, nullptr, nullptr, false},
    {0xFF4, "CID1", 32, RegisterMapAccess::ReadOnly, 0xF0, ke::elementAddress<&Id::cid, 1>, nullptr, nullptr, false},
    {0xFF8, "CID2", 32, RegisterMapAccess::ReadOnly, 0x05, ke::elementAddress<&Id::cid, 2>, nullptr, nullptr, false},
    {0xFFC, "CID3", 32, RegisterMapAccess::ReadOnly, 0xB1, ke::elementAddress<&Id::cid, 3>, nullptr, nullptr, false},
};

const ke::DebugParameterRow parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Id::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x10000095, "NUM_HOST_CPU", ke::parameterMember<&Id::NUM_HOST_CPU>(), "Number of CPUs in Host System", 4,
     "0x4", 1, 4, false, false},
    {0x10000063, "NUM_EXTSYS", ke::parameterMember<&Id::NUM_EXTSYS>(), "Number of External System Implemented", 1,
     "1", 0, 4, false, false},
    {0x10000096, "EXTSYS_QOR_HALVEX", ke::parameterMember<&Id::EXTSYS_QOR_HALVEX>(),
     " External Systems implemented with Qor Halvex", 1, "true", 0, 0, false, false},
    {0x10000097, "OCVM_EN", ke::parameterMember<&Id::OCVM_EN>(), "Indicates if the OCVM interface is supported", 1,
     "0x1", 0, 1, false, false},
    {0x10000098, "NUM_EXP_MST", ke::parameterMember<&Id::NUM_EXP_MST>(), "Number of Expansion Master interfaces", 2,
     "0x2", 1, 4, false, false},
    {0x10000099, "NUM_EXP_SLV", ke::parameterMember<&Id::NUM_EXP_SLV>(), "Number of Expansion Slave interfaces", 2,
     "0x2", 1, 4, false, false},
    {0x1000009A, "VARIANT", ke::parameterMember<&Id::VARIANT>(), "Major revision of SOC", 0, "0x0", 0, 15, false,
     false},
    {0x1000009B, "REVISION", ke::parameterMember<&Id::REVISION>(), "Minor revision of SOC", 0, "0x0", 0, 15, false,
     false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable debugTable = {"Ravik_Host_System_Id", nullptr, parameterRows, ": ", &Id::registerMap};

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Ravik_Host_System_Id", "Peripheral", "Ravik Host System ID Register", "",
                             "unreleased", nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Ravik_Host_System_Id", "", "unreleased",
                                               "Ravik Host System ID Register", "Peripheral", 9, 0, 0, nullptr, 0,
                                               nullptr, 0);
    return info;
}

} // namespace

const ke::RegisterMap Component__Ravik_Host_System_Id::registerMap(registerRows);

Component__Ravik_Host_System_Id::Component__Ravik_Host_System_Id(const char* name, ke::SimulationContext* context,
                                                                 const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__Ravik_Host_System_Id_TUVO);
    takeParameterDescriptions(&Ravik_Host_System_Id_GetFactory);
    createChildren(registerWindowChildren);
    resetResources();
    ports_.device.read.bind<&Component__Ravik_Host_System_Id::read>(this);
    ports_.device.write.bind<&Component__Ravik_Host_System_Id::write>(this);
    ports_.device.debugRead.bind<&Component__Ravik_Host_System_Id::read>(this);
    ports_.device.debugWrite.bind<&Component__Ravik_Host_System_Id::write>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    setAddressMapPort(addressable_);
    wirePorts(registerWindowWiring);
    applyParameterValues();
}

Component__Ravik_Host_System_Id::~Component__Ravik_Host_System_Id() = default;

uint32_t Component__Ravik_Host_System_Id::readConfiguration(const ke::RegisterRow& row)
{
    switch (row.index) {
    case 0:
        return NUM_HOST_CPU & 0xFu;
    case 1: {
        uint32_t value = 0;
        for (uint32_t k = 0; k < NUM_EXTSYS && k < 8; ++k)
            value |= (EXTSYS_QOR_HALVEX ? 3u : 2u) << (4 * k);
        return value;
    }
    default:
        return (uint32_t(OCVM_EN & 1u) << 24) | (uint32_t(NUM_EXP_MST & 0xFu) << 20) |
               (uint32_t(NUM_EXP_SLV & 0xFu) << 16);
    }
}

uint32_t Component__Ravik_Host_System_Id::readSocId(const ke::RegisterRow&)
{
    return (socIdBase & ~0xFF000u) | (uint32_t(VARIANT & 0xFu) << socIdVariantShift) |
           (uint32_t(REVISION & 0xFu) << socIdRevisionShift);
}

uint32_t Component__Ravik_Host_System_Id::readIidr(const ke::RegisterRow&)
{
    // Bits 27:24 PID0[7:4]; 23:20 PID0[3:0] | PID1[3:0] | PID3[7:4]; 19:16
    // PID2[7:4]; 15:12 zero; the implementer code below.
    const uint32_t part = (pid[0] & 0xFu) | (pid[1] & 0xFu) | ((pid[3] >> 4) & 0xFu);
    return ((pid[0] & 0xF0u) << 20) | (part << 20) | ((pid[2] & 0xF0u) << 12) | implementerBits;
}

uint32_t Component__Ravik_Host_System_Id::registerRead(uint32_t offset)
{
    uint32_t value = 0;
    if (!registerMap.read(*this, offset, value))
        sendRegisterMessage(*this, ": Read access error : Reserved space at 0x", offset);
    return value;
}

pv::Tx_Result Component__Ravik_Host_System_Id::read(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(accessRule, tx, *this, diagnostics, refusal))
        return refusal;
    return returnReadData(tx, registerRead(static_cast<uint32_t>(tx.address)));
}

pv::Tx_Result Component__Ravik_Host_System_Id::write(pv::WriteTransaction tx)
{
    pv::Tx_Result answer;
    admitWrite(accessRule, tx, answer);
    return answer;
}

void Component__Ravik_Host_System_Id::resetResources() { registerMap.reset(*this); }

void Component__Ravik_Host_System_Id::onReset(int level)
{
    if (diagnostics >= 4) {
        printBehaviourLine(*this, "reset() enter");
        printBehaviourLine(*this, "reset() about to trigger composition.reset()");
    }
    resetChildren(level);
    if (diagnostics >= 4)
        printBehaviourLine(*this, "reset() leave");
}

ke::ComponentFactory* Ravik_Host_System_Id_GetFactory()
{
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__Ravik_Host_System_Id>(targetInfo(), debugTable,
                                                                       registerWindowChildren);
}

} // namespace IoT_Velmora_NMS
