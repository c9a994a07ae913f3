#pragma once
// The dashboard display. Its ports, published by name, and its nine
// settings; children and behaviour come with the component itself.

#include "framework/debug_table.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/dashboard_ports.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>
#include <cstdint>
#include <string>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Visualisation_sdl2_GetFactory();

class Component__Visualisation_sdl2 : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        TimerCallback_03 timer_callback;
        GUIPollCallback_03 gui_poll;
        LCDLayoutInfo_03 lcd_layout;
        LCD_03 lcd;
        ClockSignal_03 clock_50Hz;
        MouseStatus_03 touch_screen;
        InstructionCount_03 cluster0_ticks[16];
        InstructionCount_03 cluster1_ticks[16];
        InstructionCount_03 cluster2_ticks[16];
        InstructionCount_03 cluster3_ticks[16];
        InstructionCount_03 cluster4_ticks[16];
        InstructionCount_03 cluster5_ticks[16];
        InstructionCount_03 cluster6_ticks[16];
        InstructionCount_03 cluster7_ticks[16];
        InstructionCount_03 cluster8_ticks[16];
        InstructionCount_03 cluster9_ticks[16];
        InstructionCount_03 cluster10_ticks[16];
        InstructionCount_03 cluster11_ticks[16];
        InstructionCount_03 cluster12_ticks[16];
        InstructionCount_03 cluster13_ticks[16];
        InstructionCount_03 cluster14_ticks[16];
        InstructionCount_03 cluster15_ticks[16];
        InstructionCount_03 scp_ticks;
        InstructionCount_03 mcp_ticks;
        Signal_03 poreset;
        KeyboardStatus_03 keyboard;
        MouseStatus_03 mouse;
        ValueState_03 cluster_freq[16];
        ValueState_03 scp_freq;
        ValueState_03 mcp_freq;
        ValueState_03 sys_temperature[16];
        ValueState_03 c0_core_freq[16];
        ValueState_03 c1_core_freq[16];
        ValueState_03 c2_core_freq[16];
        ValueState_03 c3_core_freq[16];
        ValueState_03 c4_core_freq[16];
        ValueState_03 c5_core_freq[16];
        ValueState_03 c6_core_freq[16];
        ValueState_03 c7_core_freq[16];
        ValueState_03 c8_core_freq[16];
        ValueState_03 c9_core_freq[16];
        ValueState_03 c10_core_freq[16];
        ValueState_03 c11_core_freq[16];
        ValueState_03 c12_core_freq[16];
        ValueState_03 c13_core_freq[16];
        ValueState_03 c14_core_freq[16];
        ValueState_03 c15_core_freq[16];
        VisEventRecorderProtocol_03 recorder_control;
        TimerControl_03 timer_control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 46> externalPorts(Ports& ports)
    {
        return {{masterPort("lcd_layout", ports.lcd_layout),
                 slavePort("lcd", ports.lcd),
                 slavePort("clock_50Hz", ports.clock_50Hz),
                 masterPort("touch_screen", ports.touch_screen),
                 slavePortArray("cluster0_ticks", ports.cluster0_ticks),
                 slavePortArray("cluster1_ticks", ports.cluster1_ticks),
                 slavePortArray("cluster2_ticks", ports.cluster2_ticks),
                 slavePortArray("cluster3_ticks", ports.cluster3_ticks),
                 slavePortArray("cluster4_ticks", ports.cluster4_ticks),
                 slavePortArray("cluster5_ticks", ports.cluster5_ticks),
                 slavePortArray("cluster6_ticks", ports.cluster6_ticks),
                 slavePortArray("cluster7_ticks", ports.cluster7_ticks),
                 slavePortArray("cluster8_ticks", ports.cluster8_ticks),
                 slavePortArray("cluster9_ticks", ports.cluster9_ticks),
                 slavePortArray("cluster10_ticks", ports.cluster10_ticks),
                 slavePortArray("cluster11_ticks", ports.cluster11_ticks),
                 slavePortArray("cluster12_ticks", ports.cluster12_ticks),
                 slavePortArray("cluster13_ticks", ports.cluster13_ticks),
                 slavePortArray("cluster14_ticks", ports.cluster14_ticks),
                 slavePortArray("cluster15_ticks", ports.cluster15_ticks),
                 slavePort("scp_ticks", ports.scp_ticks),
                 slavePort("mcp_ticks", ports.mcp_ticks),
                 masterPort("poreset", ports.poreset),
                 masterPort("keyboard", ports.keyboard),
                 masterPort("mouse", ports.mouse),
                 slavePortArray("cluster_freq", ports.cluster_freq),
                 slavePort("scp_freq", ports.scp_freq),
                 slavePort("mcp_freq", ports.mcp_freq),
                 slavePortArray("sys_temperature", ports.sys_temperature),
                 slavePortArray("c0_core_freq", ports.c0_core_freq),
                 slavePortArray("c1_core_freq", ports.c1_core_freq),
                 slavePortArray("c2_core_freq", ports.c2_core_freq),
                 slavePortArray("c3_core_freq", ports.c3_core_freq),
                 slavePortArray("c4_core_freq", ports.c4_core_freq),
                 slavePortArray("c5_core_freq", ports.c5_core_freq),
                 slavePortArray("c6_core_freq", ports.c6_core_freq),
                 slavePortArray("c7_core_freq", ports.c7_core_freq),
                 slavePortArray("c8_core_freq", ports.c8_core_freq),
                 slavePortArray("c9_core_freq", ports.c9_core_freq),
                 slavePortArray("c10_core_freq", ports.c10_core_freq),
                 slavePortArray("c11_core_freq", ports.c11_core_freq),
                 slavePortArray("c12_core_freq", ports.c12_core_freq),
                 slavePortArray("c13_core_freq", ports.c13_core_freq),
                 slavePortArray("c14_core_freq", ports.c14_core_freq),
                 slavePortArray("c15_core_freq", ports.c15_core_freq),
                 PortEntry()}};
    }

    Component__Visualisation_sdl2(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Visualisation_sdl2() override;

    Ports& getPorts() { return ports_; }

    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugTable debugTable;

private:
    std::string cluster0_name_;
    std::string css_spec_;
    bool disable_visualisation_ = false;
    uint32_t display_object_ = 0;
    bool display_poreset_button_ = false;
    std::string mcp_name_;
    uint32_t num_cps_ = 1;
    bool per_core_clock_ = false;
    std::string scp_name_;
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
