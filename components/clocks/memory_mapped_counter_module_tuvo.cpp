/*
 * Shows the counter's two register frames to a debugger and lets it write the control registers.
 * The constructor lists the registers from two tables, adds the identification registers to both
 * groups, and attaches a read delegate to each group. The delegates keep no register values of
 * their own: they ask the counter's lookup and write functions, so debugger and bus see the same
 * state. Offsets are relative to the frame, which is why the same offset can mean different
 * registers in the two groups.
 */
#include "components/clocks/memory_mapped_counter_module_tuvo.h"

#include "components/clocks/memory_mapped_counter_module.h"
#include "framework/debug/product_version.h"

#include <cstring>
#include <string>

namespace {

const char* const typeName = "MemoryMappedCounterModule";

struct RegisterRow {
    const char* name;
    uint32_t offset;
    const char* description;
    uint32_t access; // 1: read-only
};

const RegisterRow controlRegisters[] = {
    {"CNTCR", 0x000, "Counter Control Register", 0},
    {"CNTCV_LO", 0x008, "Count Value register, lower 32 bits", 0},
    {"CNTCV_HI", 0x00C, "Count Value register, higher 32 bits", 0},
    {"CNTSCR", 0x010, "Counter Scale Register", 0},
    {"CNTID", 0x01C, "Counter Identification Register", 1},
    {"CNTFID0", 0x020, "Counter Frequency ID", 0},
};

const RegisterRow readRegisters[] = {
    {"CNTCV_LO", 0x000, "Count Value register, lower 32 bits", 1},
    {"CNTCV_HI", 0x004, "Count Value register, higher 32 bits", 1},
};

// Covers the frame's tail exactly: the last one lies at 0xFD0 + 4 * 11 = 0xFFC.
const int idRegisterCount = 12;

const int success = 0;
const int failure = 1;

} // namespace

MemoryMappedCounterModuleTUVO::MemoryMappedCounterModuleTUVO(MemoryMappedCounterModule* counter,
                                                             ke::SimulationContext* context)
    : zv::TUVOInterface(typeName, context), counter_(counter)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, typeName);
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, ke::productVersionText());

    struct Group {
        const char* name;
        ReadDelegate read;
        WriteDelegate write;
        const RegisterRow* rows;
        std::size_t rowCount;
    };
    const Group groups[] = {
        {"CNTControlBase", readDelegate<MemoryMappedCounterModuleTUVO, &MemoryMappedCounterModuleTUVO::readControl>(this),
         writeDelegate<MemoryMappedCounterModuleTUVO, &MemoryMappedCounterModuleTUVO::writeRegister>(this),
         controlRegisters, sizeof controlRegisters / sizeof controlRegisters[0]},
        // No write delegate: the control group's stays in force (its
        // registers are all read-only).
        {"CNTReadBase",
         readDelegate<MemoryMappedCounterModuleTUVO, &MemoryMappedCounterModuleTUVO::readReadFrame>(this),
         WriteDelegate(), readRegisters, sizeof readRegisters / sizeof readRegisters[0]},
    };
    for (const Group& g : groups) {
        // The group is opened before its registers are added, since addRegister itself names no
        // group.
        beginRegisterGroup(g.name, g.read, g.write, 0);
        for (std::size_t i = 0; i < g.rowCount; ++i)
            addRegister(g.rows[i].name, g.rows[i].offset, 32, g.rows[i].description, g.rows[i].access, 0, 0, -1);
        for (int i = 0; i < idRegisterCount; ++i) {
            const std::string n = std::to_string(i);
            // Both groups get the same names and offsets, for example CounterID5 at 0xFE4; the
            // group's read delegate selects which frame's identification words answer.
            addRegister(("CounterID" + n).c_str(), MemoryMappedCounterModule::firstIdOffset + 4 * i, 32,
                        ("Counter ID registers " + n).c_str(), 1, 0, 0, -1);
        }
    }
}

int MemoryMappedCounterModuleTUVO::readControl(uint32_t offset, void* value, bool)
{
    uint32_t v = 0;
    // For an offset without a register the caller's buffer stays untouched.
    if (!counter_->lookupControlRegister(offset, v))
        return failure;
    std::memcpy(value, &v, sizeof v);
    return success;
}

int MemoryMappedCounterModuleTUVO::readReadFrame(uint32_t offset, void* value, bool)
{
    uint32_t v = 0;
    if (!counter_->lookupReadRegister(offset, v))
        return failure;
    std::memcpy(value, &v, sizeof v);
    return success;
}

int MemoryMappedCounterModuleTUVO::writeRegister(uint32_t offset, const void* value, bool)
{
    uint32_t v = 0;
    // Copying the bytes makes no demand on the alignment of the caller's buffer.
    std::memcpy(&v, value, sizeof v);
    // A refused write, such as one to CNTCV_LO while the counter is enabled, is a failure here,
    // although the same write on the bus completes with OK. The side-effect flag is not consulted,
    // so the write takes effect either way.
    return counter_->writeControlRegister(offset, v) ? success : failure;
}
