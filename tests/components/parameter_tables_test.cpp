#include <gtest/gtest.h>

#include <string>

#include "bus/logger/pv_bus_logger_factory.h"
#include "bus/monitor/pv_bus_exclusive_monitor_factory.h"
#include "components/clocks/memory_mapped_counter_module_component_factory.h"
#include "components/flash/flash_loader_component_factory.h"
#include "components/mailbox/mailov2_component_factory.h"
#include "components/network/hostbridge/host_bridge_component_factory.h"
#include "components/network/terminal/telnet_terminal_factory.h"
#include "components/power/pchannel_listener_factory.h"
#include "components/power/qeltv1_component_factory.h"
#include "components/visualisation/gui_poll_factory.h"
#include "framework/static_description.h"
#include "tests/components/parameter_rows.h"

namespace {

constexpr int64_t u32 = 4294967295LL;
const char* const retention = "(0: not supported, 1: static mode only, 2: both dynamic & static mode)";

std::string ret(const char* what) { return std::string(what) + " " + retention; }

} // namespace

TEST(ParameterTables, MessageHandlingUnit)
{
    expectRows(Mailov2ComponentFactory::description().instanceInfo(),
               {
                   {0, "NUM_CH", I, 1, 124, 1, "", "Number of device channels"},
                   {1, "minor_revision", I, 0, 1, 0, "", "Mailov2 minor revision, 0 for v2.0, 1 for v2.1"},
                   {2, "product_id", I, 0, 4095, 0, "", "Mailov2 Product ID, Mailo Part Number"},
               });
}

TEST(ParameterTables, PowerPolicyUnit)
{
    const std::string f = ret("Functional Retention"), mo = ret("Memory Off"), fr = ret("Full Retention"),
                      mr = ret("Memory Retention"), oe = ret("Emulated Off"), dr = ret("Debug Recovery Reset"),
                      mre = ret("Emulated Memory Retention");
    expectRows(qeltv1Description().instanceInfo(),
               {
                   {0, "is_core_qelt", B, 0, 1, 0, "",
                    "QELT is core_qelt type which means wake_request would wait till QELT is OFF/OFF_EMU"},
                   {1, "device_channels", I, 0, 8, 0, "", "Number of device channels (0: P-Channel, 1-8: Q-Channels)"},
                   {2, "default_power_state_on", B, 0, 1, 0, "", "Default power state ON"},
                   {3, "default_pwr_dyn_en", B, 0, 1, 0, "", "Whether to enable dynamic power mode transition by default"},
                   {4, "func_ret", I, 0, 2, 0, "", f.c_str()},
                   {5, "mem_off", I, 0, 2, 0, "", mo.c_str()},
                   {6, "full_ret", I, 0, 2, 0, "", fr.c_str()},
                   {7, "mem_ret", I, 0, 2, 0, "", mr.c_str()},
                   {8, "off_emu", I, 0, 2, 0, "", oe.c_str()},
                   {9, "dbg_recov", I, 0, 2, 0, "", dr.c_str()},
                   {10, "mem_ret_emu", I, 0, 2, 0, "", mre.c_str()},
                   {11, "dynamic_off", B, 0, 1, 0, "", "Dynamic Off"},
                   {12, "dynamic_on", B, 0, 1, 0, "", "Dynamic On"},
                   {13, "logic_ret", I, 0, 2, 0, "", "Logic Retention (0: not supported, 1: static, 2: dynamic)"},
                   {14, "dynamic_warm_reset", B, 0, 1, 0, "", "Dynamic Warm Reset"},
                   {15, "use_active_signal", B, 0, 1, 0, "", "Use device-active signal"},
                   {16, "default_op_dyn_en", B, 0, 1, 0, "",
                    "Whether to enable operating mode dynamic transition by default"},
                   {17, "default_op_policy", I, 0, 15, 0, "", "Default operating policy"},
                   {18, "op_active_cfg", I, 0, 1, 0, "",
                    "Operating mode active configuration (0: Ladder use model, 1: Independent user model)"},
                   {19, "num_opmode_cfg", I, 0, 15, 0, "", "Number of operating modes"},
                   {20, "lock_support", B, 0, 1, 1, "", "Whether to support OFF lock feature"},
                   {21, "RevD_support", B, 0, 1, 1, "", "Whether to support Rev D locked IRQ"},
                   {22, "revision", T, 0, 0, 0, "r1p1", "Revision"},
               });
    // The only true defaults among the booleans.
    const ke::InstanceInfo& e = qeltv1Description().instanceInfo();
    for (uint32_t i = 0; i < e.parameterCount; ++i) {
        const std::string name = e.parameters[i].name;
        if (e.parameters[i].dataType == B) {
            EXPECT_EQ(name == "lock_support" || name == "RevD_support", e.parameters[i].defaultValue != 0) << name;
        }
    }
}

TEST(ParameterTables, PChannelListener)
{
    expectRows(PChannelListener_Component::PChannelListenerFactory::description().instanceInfo(),
               {{0, "diagnostics", I, 0, 4, 0, "", "Diagnostics."}});
}

TEST(ParameterTables, HostBridge)
{
    expectRows(HostBridgeComponentFactory::description().instanceInfo(),
               {
                   {0, "interfaceName", T, 0, 0, 0, "", "Host Interface"},
                   {1, "userNetworking", B, 0, 1, 0, "", "Enable user-mode networking"},
                   {2, "userNetSubnet", T, 0, 0, 0, "172.20.51.0/24", "Virtual subnet for user-mode networking"},
                   {3, "userNetPorts", T, 0, 0, 0, "", "Listening ports to expose in user-mode networking"},
                   {4, "userNetOptions", T, 0, 0, 0, "",
                    "Control options for UserNet TCP/IP (for internal use only, please do not use)"},
               });
}

TEST(ParameterTables, TelnetTerminal)
{
    expectRows(TelnetTerminal_Factory::description().instanceInfo(),
               {
                   {1, "mode", T, 0, 0, 0, "telnet", "Terminal initialisation mode"},
                   {2, "start_telnet", B, 0, 1, 1, "", "Start telnet if nothing connected"},
                   {3, "start_port", I, 0, u32, 5000, "", "Telnet TCP Port Number"},
                   {4, "quiet", B, 0, u32, 0, "", "Avoid output on stdout/stderr"},
                   {5, "terminal_command", T, 0, u32, 0, "",
                    "Commandline to launch a terminal application and connect to the opened TCP port. Keywords %port "
                    "and %title will be replaced with the opened port number and component name respectively. An "
                    "empty string (default behaviour) will launch xterm (Linux) or telnet.exe (Windows)"},
                   {6, "listen_address", T, 0, 0, 0, "127.0.0.1",
                    "Host address the TCP listener binds to (0.0.0.0: every interface)"},
               });
}

TEST(ParameterTables, FlashLoader)
{
    expectRows(FlashLoaderComponentFactory::description().instanceInfo(),
               {
                   {0, "fname", T, 0, 0, 0, "(none)",
                    "Filename (Default '(none)' means: Do not load any file. An empty string will cause a warning.)"},
                   {1, "fnameWrite", T, 0, 0, 0, "(none)",
                    "FilenameWrite (Default '(none)' means: Do not save any file. An empty string will cause a "
                    "warning.)"},
               });
}

TEST(ParameterTables, GUIPoll)
{
    expectRows(GUIPollFactory::description().instanceInfo(),
               {{1, "delay_ms", I, 0, u32, 50, "", "GUI update period in ms"}});
}

TEST(ParameterTables, CounterModule)
{
    const char* const c = "Values to be returned for control-frame ";
    const char* const r = "Values to be returned for read-frame ";
    const std::string cc = std::string(c) + "CIDR registers", cp0 = std::string(c) + "PIDR registers 0-3",
                      cp4 = std::string(c) + "PIDR registers 4-7", rc = std::string(r) + "CIDR registers",
                      rp0 = std::string(r) + "PIDR registers 0-3", rp4 = std::string(r) + "PIDR registers 4-7";
    expectRows(MemoryMappedCounterModuleComponentFactory::description().instanceInfo(),
               {
                   {0, "non_arch_start_at_default", B, 0, 1, 0, "",
                    "Firmware is expected to enable the timer at boot time. However, turning this parameter on is a "
                    "model-specific way of enabling the counter module out of reset."},
                   {1, "base_frequency", I, 0, u32, 100000000, "", "Reset value for CNTFID0, base frequency in Hz"},
                   {2, "use_real_time", B, 0, 1, 0, "",
                    "**Deprecated, this parameter will be removed in future versions** Update the Generic Timer "
                    "counter at a real-time base frequency instead of simulator time"},
                   {3, "non_arch_fixed_frequency", I, 0, u32, 0, "",
                    "If set, ignore CNTFID0 and instead use this frequency in Hz"},
                   {4, "cntcidr0123_C", I, 0, u32, 0, "", cc.c_str()},
                   {5, "cntpidr0123_C", I, 0, u32, 0, "", cp0.c_str()},
                   {6, "cntpidr4567_C", I, 0, u32, 0, "", cp4.c_str()},
                   {7, "cntcidr0123_R", I, 0, u32, 0, "", rc.c_str()},
                   {8, "cntpidr0123_R", I, 0, u32, 0, "", rp0.c_str()},
                   {9, "cntpidr4567_R", I, 0, u32, 0, "", rp4.c_str()},
                   {10, "readonly_is_WI", B, 0, 1, 0, "", "Ignore (rather than failing) on writes to read-frame"},
                   {11, "diagnostics", I, 0, 4, 0, "", "Diagnostics"},
                   {12, "has_counter_scaling", B, 0, 1, 0, "",
                    "Implements Qorv8.4 generic counter scaling (FEAT_CNTSC)."},
               });
}

TEST(ParameterTables, ExclusiveMonitor)
{
    expectRows(pv::PVBusExclusiveMonitorFactory::description().instanceInfo(),
               {
                   {0, "enable_component", B, 0, 1, 1, "", "Enable component"},
                   {1, "number_of_monitors", I, 1, 1024, 8, "", "Number of monitors"},
                   {2, "log2_granule_size", I, 0, 11, 0, "", "log2 of address granule size"},
                   {3, "match_access_width", B, 0, 1, 0, "", "Fail STREX if not the same access width as LDREX"},
                   {4, "monitor_non_excl_stores", B, 0, 1, 0, "", "Monitor non-exclusive stores from the same master"},
                   {5, "exclusive_monitor_clear_on_atomic_from_same_master", B, 0, 1, 1, "",
                    "Monitor atomics from the same master"},
                   {6, "match_secure_state", B, 0, 1, 1, "", "Treat the secure state like an address bit"},
                   {7, "shareability_domain", I, 0, 3, 3, "",
                    "Maximum shareability domain of interest, transactions outside of the domain will pass through "
                    "un-monitored (0-non-shared, 1-inner, 2-outer, 3-system)"},
                   {8, "apply_access_width_criteria_to_non_excl_stores", B, 0, 1, 1, "",
                    "Apply the given exclusive store width matching criteria to non-exclusive stores"},
                   {9, "clear_on_strex_address_mismatch", B, 0, 1, 1, "",
                    "Whether monitor is cleared when strex fails due to address mismatch"},
                   {10, "monitor_access_level", I, 0, 2, 0, "",
                    "0: Monitor all accesses, 1: Monitor all accesses except WriteBack, 2: Only monitor accesses with "
                    "memory type NonCacheable or Device"},
               });
}

TEST(ParameterTables, BusLoggerBooleansRangeOverZeroToOne)
{
    expectRows(pv::PVBusLoggerFactory::description().instanceInfo(),
               {
                   {0, "trace_snoops", B, 0, 1, 0, "", "Enable tracing of COH snoop requests"},
                   {1, "trace_debug", B, 0, 1, 0, "", "Enable tracing of debug transactions"},
               });
}
