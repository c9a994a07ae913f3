// A 1 MHz timer re-armed by its callback at every tick, in one SystemC
// kernel: through a plain ke::ClockTimer64 (the expiry calls the callback
// in timer context) and through ClockTimerThread (expiry, notify, the
// thread resumes, calls "signal", re-arms). Each benchmark arms its own
// timer, simulates 1000 ticks per iteration and disarms it again; the
// items are expiries, so the time per item is the cost of one.

#include <benchmark/benchmark.h>
#include <systemc>

#include <cstdlib>
#include <memory>

#include "components/clocks/clock_timer64.h"
#include "components/clocks/timer_callback64_port.h"
#include "components/clocks/timer_control64.h"
#include "framework/frequency_source.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "gen/board/component_clock_timer_thread.h"
#include "gen/program/vyt_simcontroller.h"
#include "tests/framework/fake_environment.h"
#include "vyt/vyt_api.h"

namespace {

constexpr uint64_t kTicksPerIteration = 1000;

class Megahertz : public ke::v1_scheduler::FrequencySource {
public:
    const char* getName() const override { return "1MHz"; }
    void addFrequencyObserver(ke::v1_scheduler::FrequencyObserver*) override {}
    void removeFrequencyObserver(ke::v1_scheduler::FrequencyObserver*) override {}
    double getFrequency() const override { return 1e6; }
    void notifyFrequencyObservers() override {}
};

struct Bench {
    Bench()
    {
        ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
        vyt::vyt_initialize("IoT_Velmora", vyt::vyt_simcontroller::instance());
        env.registry.components["scheduler"] = vyt::vyt_get_curr_scheduler_mapping();

        plain.reset(new ke::ClockTimer64("bench:plain", &env.context));
        plain->setClock(&clock);
        plainCallback.signal.bind<&Bench::everyTick64>(this);
        plainCallback.connect(plain->timer_callback);
        plainControl.connect(plain->timer_control);

        threaded.reset(new IoT_Velmora_NMS::Component__ClockTimerThread("bench:threaded", &env.context, ke::Params()));
        threadedPhases.connect(*threaded->findPort("$control"));
        clockPort.getClock.bind<&Bench::getClock>(this);
        clockPort.connect(*threaded->findPort("clk_in"));
        clockPort.setClock(&clock);
        threadedCallback.signal.bind<&Bench::everyTick32>(this);
        threadedCallback.connect(*threaded->findPort("timer_callback"));
        threadedControl.connect(*threaded->findPort("timer_control"));
        threadedPhases.init();
    }

    uint64_t everyTick64()
    {
        ++expiries;
        return 1;
    }
    uint32_t everyTick32()
    {
        ++expiries;
        return 1;
    }
    ke::v1_scheduler::FrequencySource* getClock() { return &clock; }

    fakeenv::Environment env;
    Megahertz clock;
    std::unique_ptr<ke::ClockTimer64> plain;
    ke::TimerCallback64Port plainCallback;
    ke::TimerControl64 plainControl;
    std::unique_ptr<IoT_Velmora_NMS::Component__ClockTimerThread> threaded;
    ke::KEControlProtocol threadedPhases;
    IoT_Velmora_NMS::ClockSignal_03 clockPort;
    IoT_Velmora_NMS::TimerCallback_03 threadedCallback;
    IoT_Velmora_NMS::TimerControl_03 threadedControl;
    uint64_t expiries = 0;
};

Bench* bench = nullptr;

template <class Arm, class Disarm>
void runTicks(benchmark::State& state, Arm arm, Disarm disarm)
{
    arm();
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_US)); // settle
    const uint64_t before = bench->expiries;
    for (auto _ : state)
        sc_core::sc_start(sc_core::sc_time(double(kTicksPerIteration), sc_core::SC_US));
    const uint64_t expiries = bench->expiries - before;
    disarm();
    sc_core::sc_start(sc_core::sc_time(2, sc_core::SC_US));
    // items_per_second: expiries per second; its inverse is the cost of one.
    state.SetItemsProcessed(static_cast<int64_t>(expiries));
    state.counters["expiries_per_iteration"] =
        static_cast<double>(expiries) / static_cast<double>(state.iterations());
}

void BM_PlainClockTimer64(benchmark::State& state)
{
    runTicks(
        state, [] { bench->plainControl.set(1); }, [] { bench->plainControl.cancel(); });
}
BENCHMARK(BM_PlainClockTimer64)->Unit(benchmark::kMicrosecond);

void BM_ClockTimerThread(benchmark::State& state)
{
    runTicks(
        state, [] { bench->threadedControl.set(1); }, [] { bench->threadedControl.cancel(); });
}
BENCHMARK(BM_ClockTimerThread)->Unit(benchmark::kMicrosecond);

} // namespace

int sc_main(int argc, char* argv[])
{
    bench = new Bench();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The kernel and the components go down with the process.
    return 0;
}
