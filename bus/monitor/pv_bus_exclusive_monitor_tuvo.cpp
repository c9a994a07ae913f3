/*
 * Presents the monitor table to a debugger. The constructor lays out one group of registers per
 * monitor and gives each register a tag; readRegister() splits that tag again and fetches the
 * current value from the debug view. The view arrives separately through setDebugInterface(), and
 * until then the registers read 0, apart from the extent, which is stored here.
 */
#include "bus/monitor/pv_bus_exclusive_monitor_tuvo.h"

#include "framework/debug/product_version.h"

#include <cstring>

namespace pv {

namespace {

struct RegisterRow {
    const char* name;
    uint32_t bitWidth;
    const char* description;
    // A one-bit field with its symbols, or none.
    const char* fieldName;
    const char* fieldDescription;
    const char* symbols;
};

// The order must match the Register enum and the row count must match registersPerMonitor: the
// constructor uses a row's position in the tag, and readRegister() switches on that same position.
const RegisterRow monitorRegisters[] = {
    {"GLOBAL_MONITOR_MASTER_ID", 64, "Global monitor master id", nullptr, nullptr, nullptr},
    {"GLOBAL_MONITOR_STATE", 1, "Global monitor state", "STATE", "Global monitor state", "Open,Exclusive"},
    {"GLOBAL_MONITOR_ADDRESS", 64, "Global monitor address", nullptr, nullptr, nullptr},
    {"GLOBAL_MONITOR_SECURE_STATE", 1, "Global monitor Secure state", "NS", "Global monitor secure state",
     "Secure,Non Secure"},
    {"GLOBAL_MONITOR_EXTENT", 11, "Global monitor extent in bytes", nullptr, nullptr, nullptr},
};

} // namespace

PVBusExclusiveMonitorTUVO::PVBusExclusiveMonitorTUVO(const std::string& name, ke::SimulationContext* context,
                                                     uint32_t monitors, uint64_t extent)
    : zv::TUVOInterface(name, context), monitors_(monitors), extent_(extent)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, "PVBusExclusiveMonitor");
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, ke::productVersionText());
    for (uint32_t n = 0; n < monitors_; ++n) {
        beginRegisterGroup("GLOBAL_MONITOR_" + std::to_string(n),
                           readDelegate<PVBusExclusiveMonitorTUVO, &PVBusExclusiveMonitorTUVO::readRegister>(this),
                           writeDelegate<PVBusExclusiveMonitorTUVO, &PVBusExclusiveMonitorTUVO::writeRegister>(this),
                           0);
        for (uint32_t r = 0; r < registersPerMonitor; ++r) {
            const RegisterRow& row = monitorRegisters[r];
            // The tag carries both numbers: the address of monitor 2 gets 2 * 5 + 2 = 12, and
            // readRegister() recovers 12 / 5 = 2 and 12 % 5 = 2.
            addRegister(row.name, n * registersPerMonitor + r, row.bitWidth, row.description, 0, 0, 0, -1);
            // The field is bit 0 alone, and its symbols go by value: 0 shows as Open or Secure, 1
            // as Exclusive or Non Secure.
            if (row.fieldName != nullptr)
                addEnumRegisterField(row.fieldName, 0, 1, row.fieldDescription, row.symbols, 0);
        }
    }
}

PVBusExclusiveMonitorTUVO::~PVBusExclusiveMonitorTUVO() = default;

void PVBusExclusiveMonitorTUVO::registerCheckpointInterface(eslapi::CAInterface* checkpoint)
{
    interfaceRegistry.RegisterInterface("CheckpointInterface0", 0, checkpoint);
}

int PVBusExclusiveMonitorTUVO::readRegister(uint32_t tag, void* value, bool)
{
    const uint32_t n = tag / registersPerMonitor;
    uint64_t result = 0;
    switch (tag % registersPerMonitor) {
    case MasterId: result = view_ != nullptr ? view_->getMasterId(n) : 0; break;
    case State: result = view_ != nullptr && view_->isExclusive(n) ? 1 : 0; break;
    case Address: result = view_ != nullptr ? view_->getAddress(n) : 0; break;
    case SecureState: result = view_ != nullptr && view_->isNonSecure(n) ? 1 : 0; break;
    // Remainder 4, the extent, is the same for every monitor and needs no view.
    default: result = extent_; break;
    }
    // Eight bytes are written whatever the register's declared width, so even a one-bit register
    // needs a 64-bit destination.
    std::memcpy(value, &result, sizeof result);
    return 0;
}

int PVBusExclusiveMonitorTUVO::writeRegister(uint32_t, const void*, bool)
{
    // The table is only read from the debugger.
    return 0;
}

} // namespace pv
