// The dashboard on SDL's dummy driver: what one update costs when nothing
// happens, a forced refresh of a 16-core cluster, and many frequency
// inputs between two updates (drawn once, by the second).

#include <benchmark/benchmark.h>
#include <systemc>

#include <cstdlib>
#include <memory>
#include <string>

#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "gen/ports/host_ports.h"
#include "gen/visualisation/component_visualisation_sdl2.h"
#include "tests/framework/fake_environment.h"
#include "tests/gen/scheduler_test_support.h"

namespace {

using IoT_Velmora_NMS::Component__Visualisation_sdl2;

struct Core {
    Core()
    {
        port.getValue.bind<&Core::getValue>(this);
        port.getRunState.bind<&Core::getRunState>(this);
    }
    uint64_t getValue() { return count += 1000; }
    uint32_t getRunState() { return static_cast<uint32_t>(count / 1000) % 9; }
    IoT_Velmora_NMS::InstructionCount_03 port;
    uint64_t count = 0;
};

struct Dashboard {
    Dashboard()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        env.registry.components["scheduler"] = vyt_test::start_scheduler();
        ke::Params params;
        params["idler.delay_ms"] = "600000";
        dash.reset(new Component__Visualisation_sdl2("top:vis", &env.context, params));
        for (int i = 0; i < 16; ++i)
            cores[i].port.connect(*dash->findPort("cluster0_ticks[" + std::to_string(i) + "]"));
        frequency.connect(*dash->findPort("cluster_freq[0]"));
        control.connect(*dash->findPort("$control"));
        control.configure(ke::Params());
        control.init();
        control.reset(0);
    }
    ~Dashboard() { control.terminate(); }
    fakeenv::Environment env;
    std::unique_ptr<Component__Visualisation_sdl2> dash;
    Core cores[16];
    IoT_Velmora_NMS::ValueState_03 frequency;
    ke::KEControlProtocol control;
};

Dashboard* bench = nullptr;

void BM_IdleUpdate(benchmark::State& state)
{
    for (auto _ : state)
        bench->dash->gui_callback();
}
BENCHMARK(BM_IdleUpdate);

void BM_ForcedRefreshOf16Cores(benchmark::State& state)
{
    for (auto _ : state)
        bench->dash->refreshStatus(true);
}
BENCHMARK(BM_ForcedRefreshOf16Cores);

void BM_FrequencyInputsBetweenTwoUpdates(benchmark::State& state)
{
    for (auto _ : state) {
        for (uint32_t i = 0; i < 100000; ++i)
            bench->frequency.setValue(1000000u * (i % 4000u));
        bench->dash->gui_callback();
    }
}
BENCHMARK(BM_FrequencyInputsBetweenTwoUpdates)->Unit(benchmark::kMillisecond);

} // namespace

int sc_main(int argc, char* argv[])
{
    Dashboard dashboard;
    bench = &dashboard;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench = nullptr;
    return 0;
}
