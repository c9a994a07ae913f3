#pragma once
// The counter module: one 32-bit down-counter with prescaler, periodic,
// free-running and one-shot modes and an interrupt output. It never ticks:
// the count, scaled by the prescaler, goes to the child clock timer "timer"
// in chunks of at most 0xFFFFFFFF ticks, and the value is computed from the
// ticks the timer has left. A parent (the Lasko timer) drives it through
// the operations below and reads and writes its public fields directly.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* CounterModule_GetFactory();

class Component__CounterModule : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 intr_out;
        ClockSignal_03 clk_in;
        TimerControl_03 timer_control;
        TimerCallback_03 timer_callback_handler;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 5> externalPorts(Ports& ports)
    {
        return {{masterPort("intr_out", ports.intr_out),
                 slavePort("clk_in", ports.clk_in),
                 masterPort("timer_control", ports.timer_control),
                 slavePort("timer_callback_handler", ports.timer_callback_handler),
                 PortEntry()}};
    }

    // The dual-timer counter registers of registerRead / registerWrite
    // (offset modulo 256) and the Control bits.
    enum Offset : uint32_t { Load = 0x00, Value = 0x04, Control = 0x08, IntClr = 0x0C, RIS = 0x10, MIS = 0x14, BGLoad = 0x18 };
    static constexpr uint32_t ControlOneShot = 1u << 0;
    static constexpr uint32_t ControlSize32 = 1u << 1;
    static constexpr uint32_t ControlPrescaleShift = 2; // bits 3:2
    static constexpr uint32_t ControlIntEnable = 1u << 5;
    static constexpr uint32_t ControlPeriodic = 1u << 6;
    static constexpr uint32_t ControlEnable = 1u << 7;
    // The most ticks one timer interval takes.
    static constexpr uint64_t MaxChunk = 0xFFFFFFFFu;

    Component__CounterModule(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__CounterModule() override;

    Ports& getPorts() { return ports_; }

    // enable = v, then (once started) the count restarts from load. Before
    // the first reset the call is also queued and made again at it.
    void setEnable(bool v);
    // load = v, then as setEnable.
    void setCounterValue(uint32_t v);
    // Restarts the count from load: the timer is armed with its first chunk
    // when enabled, cancelled otherwise.
    void startCounter();
    // (ticks the timer has left + remainder) >> shift, low 32 bits.
    uint32_t readCounterValue();
    // ris = false and intr_out Clear.
    void clearInterrupt();

    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;

    // The state, public to the parent; reset values from construction on.
    uint32_t mode = 0; // 1: periodic (reload from load), else free-running
    uint32_t load = 0;
    bool enable = false;
    bool int_enable = true;
    uint32_t prescale = 0; // code 0 to 3
    uint32_t size32 = 0;   // 1: wraps at 0xFFFFFFFF when free-running, else 0xFFFF
    bool one_shot = false;
    bool ris = false;
    uint32_t shift = 0; // from prescale: 0, 4 or 8
    uint64_t remainder = MaxChunk;
    bool started = false;

private:
    struct DeferredCall {
        enum Kind { Enable, CounterValue } kind;
        uint32_t value;
    };

    void onInit() override;
    void onReset(int level) override;
    // The child timer's expiry: the next interval in ticks, 0 to stop.
    uint32_t onTimerSignal();
    // The ticks of a count about to start, the first chunk handed out.
    uint32_t nextChunk();
    static uint32_t shiftFor(uint32_t prescaleCode);

    Ports ports_;
    std::vector<DeferredCall> deferred_;
};

} // namespace IoT_Velmora_NMS
