#include "components/network/smsc/smsc_tuvo.h"

#include "components/network/smsc/smsc.h"
#include "components/network/smsc/smsc_core.h"

#include <cstring>

namespace {

struct ViewRow {
    const char* group;
    const char* name;
    uint32_t index;
    uint32_t bits;
    const char* description;
    uint32_t access;
    uint32_t attribute;
};

const ViewRow viewRows[] = {
    {"Bank0", "TCR", 0, 16, "Transmit control", 0, 1},
    {"Bank0", "EPH", 2, 16, "Status of last transmitted frame", 1, 1},
    {"Bank0", "RCR", 4, 16, "Receive control", 0, 1},
    {"Bank0", "COUNTER", 6, 16, "Counts of MAC statistics", 0, 1},
    {"Bank0", "MIR", 8, 16, "Memory information", 0, 1},
    {"Bank0", "RPCR", 10, 16, "Receive/Phy control", 0, 1},
    {"Bank1", "CONFIG", 16, 16, "Configuration", 0, 1},
    {"Bank1", "BASE", 18, 16, "Base address", 0, 1},
    {"Bank1", "IA0_1", 20, 16, "MAC address 0,1", 0, 1},
    {"Bank1", "IA2_3", 22, 16, "MAC address 2,3", 0, 1},
    {"Bank1", "IA4_5", 24, 16, "MAC address 4,5", 0, 1},
    {"Bank1", "GP", 26, 16, "General purpose", 0, 1},
    {"Bank1", "CONTROL", 28, 16, "Control", 0, 1},
    {"Bank2", "MMU_COMMAND", 32, 16, "MMU commands", 0, 1},
    {"Bank2", "PNR", 34, 8, "Packet number", 0, 1},
    {"Bank2", "ALLOCATED", 35, 8, "Allocated packet number", 0, 1},
    {"Bank2", "FIFO_PORTS", 36, 16, "TX/RX fifo packet number", 0, 1},
    {"Bank2", "POINTER", 38, 16, "Address to access in tx/rx", 0, 1},
    {"Bank2", "DATA", 40, 16, "Data register", 0, 1},
    {"Bank2", "INTERRUPT", 44, 8, "Interrupt status", 0, 1},
    {"Bank2", "INTERRUPT_MASK", 45, 8, "Interrupt masks", 0, 1},
    {"Bank3", "MT0_1", 48, 16, "Multicast table 0,1", 0, 1},
    {"Bank3", "MT2_3", 50, 16, "Multicast table 2,3", 0, 1},
    {"Bank3", "MT4_5", 52, 16, "Multicast table 4,5", 0, 1},
    {"Bank3", "MT6_7", 54, 16, "Multicast table 6,7", 0, 1},
    {"Bank3", "MGMT", 56, 16, "Management interface", 0, 1},
    {"Bank3", "REVISION", 58, 16, "chip revision id", 1, 0},
    {"Bank3", "ERCV", 60, 16, "Early receive", 0, 1},
    {"Bank3", "BANK", 14, 16, "Bank select", 0, 1},
};

constexpr uint32_t dataIndex = 40;

uint32_t widthOf(uint32_t index)
{
    for (const ViewRow& row : viewRows)
        if (row.index == index)
            return row.bits / 8;
    return 2;
}

} // namespace

SMSC_TUVO::SMSC_TUVO(SMSC& component, ke::SimulationContext* context)
    : zv::TUVOInterface(component.getName(), context), component_(component)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, "SMSC_91C111");
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, "1.00");
    const char* group = nullptr;
    for (const ViewRow& row : viewRows) {
        if (group == nullptr || std::strcmp(group, row.group) != 0) {
            group = row.group;
            beginRegisterGroup(group, ReadDelegate(), WriteDelegate(), 0);
        }
        addRegister(row.name, row.index, row.bits, row.description, row.access, row.attribute, 0, -1);
    }
}

SMSC_TUVO::~SMSC_TUVO() = default;

int SMSC_TUVO::readRegister(uint32_t tag, void* value, bool)
{
    if (!component_.enabled())
        return 0;
    uint32_t read = 0;
    component_.core().readAbsolute(tag, 2, read);
    std::memcpy(value, &read, sizeof read);
    return 0;
}

int SMSC_TUVO::writeRegister(uint32_t tag, const void* value, bool)
{
    if (!component_.enabled() || tag == dataIndex)
        return 0;
    uint32_t written = 0;
    std::memcpy(&written, value, sizeof written);
    component_.core().writeAbsolute(tag, widthOf(tag), written);
    component_.core().updateInterrupt();
    return 0;
}
