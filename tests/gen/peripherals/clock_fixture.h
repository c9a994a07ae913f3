#pragma once
// The clock components on the fake scheduler: source clocks of chosen rates
// (dividers below a master clock), a driver of a component's "$control"
// that records its messages, and a reader of an output clock's rate.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/clocks/clock_divider.h"
#include "framework/component_base.h"
#include "framework/frequency_observer.h"
#include "framework/frequency_source.h"
#include "framework/ke_control_protocol.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"
#include "tests/components/clocks/clock_tree_fixture.h"

namespace clockfix {

struct Message {
    std::string text;
    int severity;
    bool operator==(const Message& o) const { return text == o.text && severity == o.severity; }
};

// Drives the phases of one component and takes its messages.
struct Control {
    explicit Control(ke::ComponentBase& component)
    {
        port.message.bind<&Control::onMessage>(this);
        port.connect(*component.findPort("$control"));
    }
    void onMessage(const std::string& text, int severity) { messages.push_back(Message{text, severity}); }
    // init, interconnect and reset(0), as the export layer runs them.
    void start()
    {
        port.init();
        port.interconnect();
        port.reset(0);
    }

    ke::KEControlProtocol port;
    std::vector<Message> messages;
};

// A consumer of a clock output: reads its rate and its frequency source.
struct ClockReader {
    explicit ClockReader(ke::Port& output) { port.connect(output); }
    double hz() { return port.rateInHz(); }
    IoT_Velmora_NMS::ClockSignal_03 port;
};

// Counts the changes its source reports.
struct ChangeCounter : ke::v1_scheduler::FrequencyObserver {
    explicit ChangeCounter(ke::v1_scheduler::FrequencySource* s) : source(s) { source->addFrequencyObserver(this); }
    ~ChangeCounter() override
    {
        if (source != nullptr)
            source->removeFrequencyObserver(this);
    }
    const char* getName() const override { return "counter"; }
    void notifyFrequencyChanged(ke::v1_scheduler::FrequencySource* s) override { rates.push_back(s->getFrequency()); }
    void notifyFrequencySourceDestroyed(ke::v1_scheduler::FrequencySource*) override { source = nullptr; }

    ke::v1_scheduler::FrequencySource* source;
    std::vector<double> rates;
};

// Source clocks: each a divider of the master clock (1 Hz) at `hz`, given
// as mul / div so that fractional rates are exact.
struct Sources {
    ke::ClockDivider& add(const std::string& name, uint64_t mul, uint64_t div = 1)
    {
        return tree.divider(name, mul, div, &tree.master().clk_out);
    }
    void interconnect() { tree.interconnect(); }

    clocktest::ClockTree tree;
};

// Records the values a value or signal output sends.
struct ValueSink {
    ValueSink() { port.setValue.bind<&ValueSink::onValue>(this); }
    void onValue(uint32_t v) { values.push_back(v); }
    IoT_Velmora_NMS::ValueState_03 port;
    std::vector<uint32_t> values;
};

struct SignalSink {
    SignalSink() { port.setValue.bind<&SignalSink::onValue>(this); }
    void onValue(ke::Signal::State s) { states.push_back(s); }
    IoT_Velmora_NMS::Signal_03 port;
    std::vector<ke::Signal::State> states;
};

} // namespace clockfix
