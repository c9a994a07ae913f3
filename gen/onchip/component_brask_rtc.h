#pragma once
// The host's real-time clock: a 32-bit up-counter clocked by its `clock`
// input, with a load, a match value and one maskable match interrupt,
// behind a 4 KiB bus window. The count is computed, not ticked: the timer
// child is armed for the next match only, and a read gives the last whole
// tick counted from the time of arming.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
class RegisterMap;
struct RegisterRow;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Brask_RTC_GetFactory();

class Component__Brask_RTC : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 intr;
        ClockSignal_03 clock;
        TimerCallback_03 timer_callback;
        TimerControl_03 timer_control;
        PVBus_03 pvbus;
        PVDevice_03 device;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{masterPort("intr", ports.intr),
                 slavePort("clock", ports.clock),
                 slavePort("pvbus", ports.pvbus),
                 PortEntry()}};
    }

    // The register words, in register order.
    enum Word { Data, Match, Load, Control, Mask, RawInterrupt, MaskedInterrupt, WordCount };

    // The debug view's registers, and those it does not show (the interrupt
    // clear and the identification words).
    static const ke::RegisterMap registerMap;
    static const ke::RegisterMap hiddenRegisterMap;

    Component__Brask_RTC(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Brask_RTC() override;

    Ports& getPorts() { return ports_; }

    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;

    // The counter's reset value: the host's UTC seconds, or the parameter.
    void resetState();
    // The counter now: the last whole tick while running.
    uint32_t counter();

    // The parameters and register words (public for the tables that name them).
    // The reset value keeps the low 32 bits of what it is given.
    uint32_t resetValue = 0;
    bool useHostTime = true;
    uint32_t words[WordCount] = {};

    uint32_t readData(const ke::RegisterRow& row);
    void writeMatch(const ke::RegisterRow& row, uint32_t value);
    void writeLoad(const ke::RegisterRow& row, uint32_t value);
    void writeControl(const ke::RegisterRow& row, uint32_t value);
    void writeMask(const ke::RegisterRow& row, uint32_t value);
    void writeInterruptClear(const ke::RegisterRow& row, uint32_t value);

protected:
    void onInit() override;
    void resetResources() override;
    void onReset(int level) override;

private:
    pv::Tx_Result read(pv::ReadTransaction tx);
    pv::Tx_Result write(pv::WriteTransaction tx);
    // The timer child's call at the end of an arming: the next piece of
    // ticks to arm, 0 for none.
    uint32_t onTimerSignal();
    // Arms the timer for the next match from counter value `from`, counted
    // from the tick last counted.
    uint32_t planNextMatch(uint32_t from);
    void rearm();
    void updateInterrupt();
    void driveInterrupt();
    // Whole ticks since the arming, at most the ticks armed.
    uint64_t elapsedTicks();
    uint64_t now();
    double clockRate();
    uint64_t ticksToTime(uint64_t ticks);

    Ports ports_;
    std::array<PortEntry, 4> internalPorts_{{slavePort("timer_callback", ports_.timer_callback),
                                             masterPort("timer_control", ports_.timer_control),
                                             slavePort("device", ports_.device), PortEntry()}};
    // The counter value at the arming, the ticks armed, the ticks beyond
    // them still to go to the match, and the scheduler time of the last
    // counted tick at the arming.
    uint32_t armBase_ = 0;
    uint32_t armedTicks_ = 0;
    uint64_t beyond_ = 0;
    uint64_t phase_ = 0;
    ClockSignal_03* clockProbe_ = nullptr;
};

} // namespace IoT_Velmora_NMS
