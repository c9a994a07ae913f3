/*
 * Describes the counter to the framework and builds it on request. One table of 13 parameters
 * feeds a single static description, which the constructor publishes into the factory and which
 * the two accessors hand out, so the factory and the instance information share the same names,
 * ranges and defaults. Instantiation passes the parameter values on unread to the counter's own
 * constructor.
 */
#include "components/clocks/memory_mapped_counter_module_component_factory.h"

#include "components/clocks/memory_mapped_counter_module.h"
#include "framework/static_description.h"

namespace {

constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;
// Kept in 64 bits, since 4294967295 does not fit a signed 32-bit integer; as an upper bound it
// lets a parameter fill a whole uint32_t member of the counter.
constexpr int64_t u32max = 4294967295ll;

// The three numbers before the closing string are the lowest, highest and default value:
// base_frequency runs from 0 to 4294967295 and defaults to 100000000. The first number of a row
// equals its position, so a new row goes at the end with the next number.
const eslapi::TUVOParameterInfo_t parameters[] = {
    {0, "non_arch_start_at_default", Bool,
     "Firmware is expected to enable the timer at boot time. However, turning this parameter on is a model-specific "
     "way of enabling the counter module out of reset.",
     0, 0, 1, 0, ""},
    {1, "base_frequency", Int, "Reset value for CNTFID0, base frequency in Hz", 0, 0, u32max, 100000000, ""},
    {2, "use_real_time", Bool,
     "**Deprecated, this parameter will be removed in future versions** Update the Generic Timer counter at a "
     "real-time base frequency instead of simulator time",
     0, 0, 1, 0, ""},
    {3, "non_arch_fixed_frequency", Int, "If set, ignore CNTFID0 and instead use this frequency in Hz", 0, 0, u32max,
     0, ""},
    {4, "cntcidr0123_C", Int, "Values to be returned for control-frame CIDR registers", 0, 0, u32max, 0, ""},
    {5, "cntpidr0123_C", Int, "Values to be returned for control-frame PIDR registers 0-3", 0, 0, u32max, 0, ""},
    {6, "cntpidr4567_C", Int, "Values to be returned for control-frame PIDR registers 4-7", 0, 0, u32max, 0, ""},
    {7, "cntcidr0123_R", Int, "Values to be returned for read-frame CIDR registers", 0, 0, u32max, 0, ""},
    {8, "cntpidr0123_R", Int, "Values to be returned for read-frame PIDR registers 0-3", 0, 0, u32max, 0, ""},
    {9, "cntpidr4567_R", Int, "Values to be returned for read-frame PIDR registers 4-7", 0, 0, u32max, 0, ""},
    {10, "readonly_is_WI", Bool, "Ignore (rather than failing) on writes to read-frame", 0, 0, 1, 0, ""},
    {11, "diagnostics", Int, "Diagnostics", 0, 0, 4, 0, ""},
    {12, "has_counter_scaling", Bool, "Implements Qorv8.4 generic counter scaling (FEAT_CNTSC).", 0, 0, 1, 0, ""},
};

const ke::StaticDescription described({"MemoryMappedCounterModule", "unreleased",
                                       "Memory Mapped Counter Module for Generic Timers", "Peripheral"},
                                      parameters);

} // namespace

const ke::StaticDescription& MemoryMappedCounterModuleComponentFactory::description() { return described; }

const ke::InstanceInfo& memoryMappedCounterModuleInstanceInfo() { return described.instanceInfo(); }

MemoryMappedCounterModuleComponentFactory::MemoryMappedCounterModuleComponentFactory()
{
    // Each factory publishes the same shared description, so several factories need no second
    // table.
    described.publish(*this);
}

ke::ComponentBase* MemoryMappedCounterModuleComponentFactory::instantiate(const std::string& name,
                                                                          ke::SimulationContext* context,
                                                                          const ke::Params& params)
{
    return new MemoryMappedCounterModule(name, context, params);
}

ke::ComponentFactory* MemoryMappedCounterModuleComponentFactory_new()
{
    return new MemoryMappedCounterModuleComponentFactory();
}
