#pragma once
// What the thread scenarios share: the real scheduler behind a simulation
// context, a driver of a component's "$control", and a clock port that
// hands out a fixed frequency source.

#include "tests/gen/scheduler_test_support.h"

#include "framework/ke_control_protocol.h"
#include "framework/component_base.h"
#include "gen/ports/signal_ports.h"
#include "tests/framework/fake_environment.h"

namespace threadtest {

// The scheduler mapping as the context's "scheduler", once started (after
// the environment variables it reads are set).
struct RealScheduler {
    void start()
    {
        if (mapping != nullptr)
            return;
        mapping = vyt_test::start_scheduler();
        env.registry.components["scheduler"] = mapping;
    }

    vyt::scheduler_mapping* mapping = nullptr;
    fakeenv::Environment env;
};

// Drives the phases of one component through its "$control".
struct Driver {
    explicit Driver(ke::ComponentBase& component) { control.connect(*component.findPort("$control")); }
    ke::KEControlProtocol control;
};

// A clock output: getClock and rateInHz answer `source`; attach hands the
// source to the connected input as a clock does.
struct TestClock {
    explicit TestClock(double hz) : source(hz)
    {
        port.getClock.bind<&TestClock::getClock>(this);
        port.rateInHz.bind<&TestClock::rate>(this);
    }
    void attach(ke::Port& input)
    {
        port.connect(input);
        port.setClock(&source);
    }
    ke::v1_scheduler::FrequencySource* getClock() { return &source; }
    double rate() { return source.getFrequency(); }

    vyt_test::fixed_frequency source;
    IoT_Velmora_NMS::ClockSignal_03 port;
};

inline uint64_t nowTicks()
{
    return sc_core::sc_time_stamp().value();
}

} // namespace threadtest
