// The secure enclave built through its factory with the processor model
// library: the values its children receive, its description and debug
// view, its address maps and interrupt paths, and its reset behaviours.
#include "gen/enclave/component_ravik_se.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "framework/component_factory.h"
#include "framework/debug_table.h"
#include "framework/global_data.h"
#include "framework/instance_info.h"
#include "gen/board/component_intel_strata_flash_j3.h"
#include "gen/enclave/component_ravik_se_chassis_ctrl_regs.h"
#include "gen/enclave/component_ravik_se_interrupt_collator.h"
#include "gen/enclave/component_ravik_se_system_ctrl_regs.h"
#include "gen/system/component_ram_device.h"
#include "tests/gen/enclave/enclave_rig.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_SE;
using IoT_Velmora_NMS::Component__Ravik_SE_Chassis_CtrlRegs;
using IoT_Velmora_NMS::Component__Ravik_SE_Interrupt_Collator;
using IoT_Velmora_NMS::Component__Ravik_SE_System_CtrlRegs;
using IoT_Velmora_NMS::Ravik_SE_GetFactory;
using enclavetest::Rig;
using hosttest::Log;

const uint32_t ok = 1;

ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

// What child `instance` was given, from the parameter log.
std::string given(const std::string& instance, const std::string& key)
{
    const ke::GlobalData::ParameterLog& log = ke::GlobalData::instance().parameterLog();
    for (const auto& entry : log) {
        const std::string& name = entry.first;
        const std::string suffix = ":" + instance;
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            auto it = entry.second.find(key);
            return it == entry.second.end() ? "<absent>" : it->second;
        }
    }
    return "<absent>";
}

void logParameters()
{
    setenv("ZOLVAR_LOGPARAMS", "1", 1);
    setenv("ZOLVAR_LOGPARAMS_FILE", "/dev/null", 1);
}

struct Given {
    const char* child;
    const char* key;
    const char* value;
};

void expectGiven(const Given* begin, const Given* end)
{
    for (const Given* k = begin; k != end; ++k)
        EXPECT_EQ(k->value, given(k->child, k->key)) << k->child << "." << k->key;
}

TEST(RavikSE, DefaultsTheChildrenReceive)
{
    logParameters();
    Rig rig;
    const Given cases[] = {
        {"cpu", "NUM_MPU_REGION", "8"},
        {"cpu", "WIC", "0"},
        {"cpu", "VTOR", "1"},
        {"cpu_labeller", "label", "0"},
        {"clk32Mhz", "mul", "32000000"},
        {"clk32Mhz", "div", "1"},
        {"clk25khz", "mul", "25000"},
        {"SysCtrlRegs", "BootROM_config", "1"},
        {"SysCtrlRegs", "trustedSRAM_config", "4"},
        {"ChassisCtrlRegs", "HOST_CPUWAIT_WEN", "1"},
        {"uart0", "revision", "r1p5"},
        {"trustedBootROM", "size", "32768"},
        {"trustedSRAM", "size", "131072"},
        {"clockWatcher", "diagnostics", "0"},
        {"qelt", "default_pwr_dyn_en", "1"},
        {"qelt", "mem_ret", "2"},
        {"qelt", "revision", "r1p1"},
        {"secenc2ap_mailo_s", "NUM_CH", "32"},
        {"secenc2ap_mailo_ns", "NUM_CH", "32"},
        {"se_to_extsys0_mailo_s", "NUM_CH", "4"},
        {"se_to_extsys0_mailo_ns", "NUM_CH", "4"},
        {"se_to_extsys0_mailo_ns", "minor_revision", "1"},
        {"secenc2ap_mailo_s", "product_id", "118"},
        {"firewall", "NUM_FC", "1"},
        {"firewall", "PE_LVL", "0x1,0x2"},
        {"firewall", "MXRS", "0x15,0x20"},
        {"firewall", "BYPASS_IF_ST", "1"},
    };
    expectGiven(std::begin(cases), std::end(cases));

    Component__Ravik_SE& se = rig.se();
    EXPECT_EQ(1, se.BootROM_config);
    EXPECT_EQ(4, se.trustedSRAM_config);
    EXPECT_TRUE(se.SECENC_FW_BYPASS);
    EXPECT_TRUE(se.HOST_CPUWAIT_WEN);
    EXPECT_FALSE(se.monitor_clocks);
    auto& sys = rig.child<Component__Ravik_SE_System_CtrlRegs>("SysCtrlRegs");
    EXPECT_EQ(1u, sys.BootROM_config);
    EXPECT_EQ(4u, sys.trustedSRAM_config);
    EXPECT_TRUE(rig.child<Component__Ravik_SE_Chassis_CtrlRegs>("ChassisCtrlRegs").HOST_CPUWAIT_WEN);
}

TEST(RavikSE, OwnValuesAreClampedAndFixedKeysReplaced)
{
    logParameters();
    Rig rig(with({{"BootROM_config", "7"},
                  {"trustedSRAM_config", "7"},
                  {"cpu.VTOR", "false"},
                  {"cpu.NUM_MPU_REGION", "2"},
                  {"firewall.NUM_FC", "5"},
                  {"firewall.CONFIG_FILE", "se_fw.json"},
                  {"uart0.revision", "r0p0"},
                  {"trustedSRAM.size", "0x1000"},
                  {"clk25khz.mul", "7"},
                  {"qelt.revision", "r9p9"},
                  {"SECENC_FW_BYPASS", "off"},
                  {"monitor_clocks", "yes"},
                  {"HOST_CPUWAIT_WEN", "false"}}));
    const Given cases[] = {
        {"cpu", "VTOR", "false"},
        {"cpu", "NUM_MPU_REGION", "8"},
        {"SysCtrlRegs", "BootROM_config", "3"},
        {"trustedBootROM", "size", "131072"},
        {"trustedSRAM", "size", "1048576"},
        {"firewall", "NUM_FC", "1"},
        {"firewall", "CONFIG_FILE", "se_fw.json"},
        {"uart0", "revision", "r1p5"},
        {"clk25khz", "mul", "25000"},
        {"qelt", "revision", "r1p1"},
        // The component rule for booleans: only "false", "0" and "" are false.
        {"firewall", "BYPASS_IF_ST", "1"},
        {"clockWatcher", "diagnostics", "1"},
        {"ChassisCtrlRegs", "HOST_CPUWAIT_WEN", "0"},
    };
    expectGiven(std::begin(cases), std::end(cases));
    EXPECT_EQ(3, rig.se().BootROM_config);
    EXPECT_EQ(3u, rig.child<Component__Ravik_SE_System_CtrlRegs>("SysCtrlRegs").BootROM_config);
    EXPECT_EQ(1048576u, rig.child<IoT_Velmora_NMS::Component__RAMDevice>("trustedSRAM").getSize());
}

TEST(RavikSE, BootRomConfigFourReachesTheRegistersAsThree)
{
    Rig rig(with({{"BootROM_config", "4"}}));
    EXPECT_EQ(3u, rig.child<Component__Ravik_SE_System_CtrlRegs>("SysCtrlRegs").BootROM_config);
}

} // namespace

namespace {

TEST(RavikSE, TheFlashHoldsItsMinimumWhateverItIsAskedFor)
{
    for (const char* config : {"0", "1", "3"}) {
        Rig rig(with({{"BootROM_config", config}}));
        EXPECT_EQ(0x40000u, rig.child<IoT_Velmora_NMS::Component__IntelStrataFlashJ3>("trustedBootROM").getSize())
            << config;
    }
    Rig rig;
    EXPECT_EQ(131072u, rig.child<IoT_Velmora_NMS::Component__RAMDevice>("trustedSRAM").getSize());
}

} // namespace
