/*
 * Publishes the parameters of the power policy unit and builds factories and units. One static
 * description, made from the table below, serves every factory, and each factory's constructor
 * publishes it into that factory. A factory also keeps a reference to one register set;
 * instantiate() hands it to the new unit together with the caller's parameters, so the register
 * set follows from the factory and not from a parameter.
 */
#include "components/power/qeltv1_component_factory.h"

#include "components/power/qeltv1.h"
#include "framework/static_description.h"

namespace {

constexpr uint32_t Text = eslapi::TUVO_PARAM_STRING;
constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;

// Each row ends with its range, numeric default and text default: device_channels runs from 0 to 8
// and starts at 0, lock_support starts at 1, and revision uses only the text. The ids follow the
// row order from 0 to 22, so a further row takes 23.
const eslapi::TUVOParameterInfo_t parameters[] = {
    {0, "is_core_qelt", Bool, "QELT is core_qelt type which means wake_request would wait till QELT is OFF/OFF_EMU", 0,
     0, 1, 0, ""},
    {1, "device_channels", Int, "Number of device channels (0: P-Channel, 1-8: Q-Channels)", 0, 0, 8, 0, ""},
    {2, "default_power_state_on", Bool, "Default power state ON", 0, 0, 1, 0, ""},
    {3, "default_pwr_dyn_en", Bool, "Whether to enable dynamic power mode transition by default", 0, 0, 1, 0, ""},
    {4, "func_ret", Int,
     "Functional Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 0, 2, 0, ""},
    {5, "mem_off", Int, "Memory Off (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 0, 2,
     0, ""},
    {6, "full_ret", Int, "Full Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0,
     0, 2, 0, ""},
    {7, "mem_ret", Int, "Memory Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0,
     0, 2, 0, ""},
    {8, "off_emu", Int, "Emulated Off (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 0,
     2, 0, ""},
    {9, "dbg_recov", Int,
     "Debug Recovery Reset (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 0, 2, 0, ""},
    {10, "mem_ret_emu", Int,
     "Emulated Memory Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 0, 2, 0,
     ""},
    {11, "dynamic_off", Bool, "Dynamic Off", 0, 0, 1, 0, ""},
    {12, "dynamic_on", Bool, "Dynamic On", 0, 0, 1, 0, ""},
    {13, "logic_ret", Int, "Logic Retention (0: not supported, 1: static, 2: dynamic)", 0, 0, 2, 0, ""},
    {14, "dynamic_warm_reset", Bool, "Dynamic Warm Reset", 0, 0, 1, 0, ""},
    {15, "use_active_signal", Bool, "Use device-active signal", 0, 0, 1, 0, ""},
    {16, "default_op_dyn_en", Bool, "Whether to enable operating mode dynamic transition by default", 0, 0, 1, 0,
     ""},
    {17, "default_op_policy", Int, "Default operating policy", 0, 0, 15, 0, ""},
    {18, "op_active_cfg", Int, "Operating mode active configuration (0: Ladder use model, 1: Independent user model)",
     0, 0, 1, 0, ""},
    {19, "num_opmode_cfg", Int, "Number of operating modes", 0, 0, 15, 0, ""},
    {20, "lock_support", Bool, "Whether to support OFF lock feature", 0, 0, 1, 1, ""},
    {21, "RevD_support", Bool, "Whether to support Rev D locked IRQ", 0, 0, 1, 1, ""},
    {22, "revision", Text, "Revision", 0, 0, 0, 0, "r1p1"},
};

const ke::StaticDescription described({"Qeltv1", "unreleased", "Qor Power Policy Unit (QELT) architectural model",
                                       "Peripheral"},
                                      parameters);

} // namespace

// described is private to this file, so other code reaches it through this reference, which lasts
// as long as the program's static objects.
const ke::StaticDescription& qeltv1Description() { return described; }

// The set is bound by reference and not copied, so it must outlive the factory. The constants of
// qeltv1_register_sets.cpp do; a temporary would not.
Qeltv1ComponentFactory::Qeltv1ComponentFactory(const Qeltv1NS::Qeltv1RegisterSet& registerSet) : set_(registerSet)
{
    described.publish(*this);
}

ke::ComponentFactory* Qeltv1ComponentFactory::create() { return create(Qeltv1NS::Qeltv1BaseRegisters); }

ke::ComponentFactory* Qeltv1ComponentFactory::create(const Qeltv1NS::Qeltv1RegisterSet& registerSet)
{
    // The constructor is private, so outside code has to go through create().
    return new Qeltv1ComponentFactory(registerSet);
}

ke::ComponentBase* Qeltv1ComponentFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                       const ke::Params& params)
{
    return new Qeltv1NS::Qeltv1(name, context, params, set_);
}
