#include "components/clocks/memory_mapped_counter_module_component_factory.h"

#include "components/clocks/memory_mapped_counter_module.h"
#include "framework/debug/basic_target_info.h"

namespace {

// One row per parameter, in id order.
struct ParameterRow {
    const char* name;
    bool isBool;
    int64_t maximum;
    int64_t defaultValue;
    const char* description;
};

const int64_t u32max = 4294967295ll;

const ParameterRow parameters[] = {
    {"non_arch_start_at_default", true, 1, 0,
     "Firmware is expected to enable the timer at boot time. However, turning this parameter on is a model-specific "
     "way of enabling the counter module out of reset."},
    {"base_frequency", false, u32max, 100000000, "Reset value for CNTFID0, base frequency in Hz"},
    {"use_real_time", true, 1, 0,
     "**Deprecated, this parameter will be removed in future versions** Update the Generic Timer counter at a "
     "real-time base frequency instead of simulator time"},
    {"non_arch_fixed_frequency", false, u32max, 0, "If set, ignore CNTFID0 and instead use this frequency in Hz"},
    {"cntcidr0123_C", false, u32max, 0, "Values to be returned for control-frame CIDR registers"},
    {"cntpidr0123_C", false, u32max, 0, "Values to be returned for control-frame PIDR registers 0-3"},
    {"cntpidr4567_C", false, u32max, 0, "Values to be returned for control-frame PIDR registers 4-7"},
    {"cntcidr0123_R", false, u32max, 0, "Values to be returned for read-frame CIDR registers"},
    {"cntpidr0123_R", false, u32max, 0, "Values to be returned for read-frame PIDR registers 0-3"},
    {"cntpidr4567_R", false, u32max, 0, "Values to be returned for read-frame PIDR registers 4-7"},
    {"readonly_is_WI", true, 1, 0, "Ignore (rather than failing) on writes to read-frame"},
    {"diagnostics", false, 4, 0, "Diagnostics"},
    {"has_counter_scaling", true, 1, 0, "Implements Qorv8.4 generic counter scaling (FEAT_CNTSC)."},
};

class CounterTargetInfo : public BasicTargetInfo {
public:
    void describe() override
    {
        initPeripheral("MemoryMappedCounterModule", "Memory Mapped Counter Module for Generic Timers", "");
        setVersion("unreleased");
        for (const ParameterRow& p : parameters) {
            if (p.isBool)
                addBoolParameter(p.name, p.defaultValue != 0, false, p.description);
            else
                addIntParameter(p.name, 0, p.maximum, p.defaultValue, false, p.description);
        }
    }

    static CounterTargetInfo& get()
    {
        static CounterTargetInfo info;
        return info;
    }
};

} // namespace

const ke::InstanceInfo& memoryMappedCounterModuleInstanceInfo()
{
    return *CounterTargetInfo::get().getTargetInfo();
}

MemoryMappedCounterModuleComponentFactory::MemoryMappedCounterModuleComponentFactory()
{
    addInstanceInfo(memoryMappedCounterModuleInstanceInfo(), "");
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
