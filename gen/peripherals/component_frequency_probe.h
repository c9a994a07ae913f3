#pragma once
// The frequency probe: watches the clock on clk_in through an observer
// registered with the clock's frequency source, and reports each change of
// rate on freq_changed (whole hertz, low 32 bits) and, with diagnostics on,
// as an information message. Reports begin at the first reset, which makes
// the probe the observer's owner; before it a rate is only recorded. They
// end at terminate: the clocks torn down after it stop no running clock.
// A clock pushed again above the probe (ke::ClockPush) is no change: the
// probe looks again once the push is over.

#include "components/clocks/clock_push.h"
#include "framework/frequency_observer.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>
#include <string>

namespace ke {
class ComponentFactory;
struct DebugParameterRow;
struct DebugTable;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* FrequencyProbe_GetFactory();

class Component__FrequencyProbe : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        ClockSignal_03 clk_in;
        ValueState_03 freq_changed;
    };

    // The observer registered with the clock's frequency source. A source
    // that goes away first tells it so and is never touched again.
    class FreqObserver : public ke::v1_scheduler::FrequencyObserver, private ke::ClockPush::Settler {
    public:
        explicit FreqObserver(std::string name) : name_(std::move(name)) {}
        // Leaves the source it is registered with.
        ~FreqObserver() override;
        FreqObserver(const FreqObserver&) = delete;
        FreqObserver& operator=(const FreqObserver&) = delete;

        // The probe's relative hierarchical name.
        const char* getName() const override { return name_.c_str(); }
        void notifyFrequencyChanged(ke::v1_scheduler::FrequencySource*) override { rateChanged(); }
        // Forgets the source and the rate, without a report.
        void notifyFrequencySourceDestroyed(ke::v1_scheduler::FrequencySource* source) override;

        // Re-reads the rate; reports it to the owner when it changed. While
        // a clock push is open it looks again when the push is over.
        void rateChanged();
        // Leaves the old source; with a new one, joins it and re-reads.
        void attach(ke::v1_scheduler::FrequencySource* source);

        ke::v1_scheduler::FrequencySource* source = nullptr;
        double last_rate = 0.0;
        Component__FrequencyProbe* owner = nullptr;

    private:
        void settle() override { rateChanged(); }

        std::string name_;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("clk_in", ports.clk_in),
                 masterPort("freq_changed", ports.freq_changed),
                 PortEntry()}};
    }

    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugTable debugTable;

    Component__FrequencyProbe(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__FrequencyProbe() override;

    Ports& getPorts() { return ports_; }
    const FreqObserver& getObserver() const { return observer_; }
    uint32_t getDiagnostics() const { return diagnostics_; }

    // The message (diagnostics above 0) and the value on freq_changed.
    void reportFrequency(double hz);
    // A rate as the 32-bit port carries it: its whole part modulo 2^32;
    // NaN, negative and infinite rates give 0.
    static uint32_t publishedFrequency(double hz);

private:
    void setClock(ke::v1_scheduler::FrequencySource* source);
    uint32_t getValue();
    void onReset(int level) override;
    void onTerminate() override;

    Ports ports_;
    uint32_t diagnostics_ = 0;
    FreqObserver observer_;
};

} // namespace IoT_Velmora_NMS
