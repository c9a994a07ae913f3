#pragma once
// The PS/2 keyboard: key events from "keyboard" become scan-code bytes sent
// on "ps2", paced by its "ps2_clocktimer" child; host bytes fetched from
// "ps2" are answered as a keyboard answers host commands.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/board/ps2_keyboard_link.h"
#include "gen/ports/timer_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* PS2Keyboard_GetFactory();

class Component__PS2Keyboard : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        ClockSignal_03 clk_in;
        PS2Data_03 ps2;
        // Internal: from the timer child's "timer_callback".
        TimerCallback_03 timer_callback;
        KeyboardStatus_03 keyboard;
        // Internal: to the timer child's "timer_control".
        TimerControl_03 timer_control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{slavePort("clk_in", ports.clk_in),
                 masterPort("ps2", ports.ps2),
                 slavePort("keyboard", ports.keyboard),
                 PortEntry()}};
    }

    // The unpublished ports the wiring names, ended by an empty entry.
    static std::array<PortEntry, 3> internalPorts(Ports& ports)
    {
        return {{slavePort("timer_callback", ports.timer_callback), masterPort("timer_control", ports.timer_control),
                 PortEntry()}};
    }

    Component__PS2Keyboard(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__PS2Keyboard() override;

    Ports& getPorts() { return ports_; }
    const PS2KeyboardLink& link() const { return link_; }

protected:
    void onInit() override;
    void onReset(int level) override;

private:
    // The link's calls out, onto the child's timer and the "ps2" port.
    class Peer : public PS2KeyboardLinkPeer {
    public:
        explicit Peer(Ports& ports) : ports_(ports) {}
        bool timerIsSet() override;
        void timerSet(uint32_t ticks) override;
        void timerCancel() override;
        uint8_t getData() override;
        void putData(uint8_t data) override;

    private:
        Ports& ports_;
    };

    void keyDown(ATKeyCode key) { link_.keyDown(key); }
    void keyUp(ATKeyCode key) { link_.keyUp(key); }
    void setClockData(ps2clockdata_state state) { link_.setClockData(state); }
    uint32_t signal() { return link_.signal(); }

    Ports ports_;
    std::array<PortEntry, 3> internal_;
    Peer peer_{ports_};
    PS2KeyboardLink link_{peer_};
};

} // namespace IoT_Velmora_NMS
