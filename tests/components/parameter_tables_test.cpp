#include <gtest/gtest.h>

#include <string>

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

constexpr uint32_t T = eslapi::TUVO_PARAM_STRING;
constexpr uint32_t B = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t I = eslapi::TUVO_PARAM_INT;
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
