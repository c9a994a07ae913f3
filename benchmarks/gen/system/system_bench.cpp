// The whole system: the tree built through the top factory, configured,
// initialised, reset and destroyed per iteration; and the program idling
// under its own simulation engine.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "framework/component_factory.h"
#include "framework/instantiate_component.h"
#include "framework/ke_control_protocol.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/system/iot_velmora_get_factory.h"
#include "tests/framework/fake_environment.h"

namespace {

std::size_t countComponents(ke::ComponentBase* component)
{
    std::size_t count = 1;
    if (auto* composite = dynamic_cast<KelvorComponent*>(component))
        for (std::size_t i = 0; i < composite->getChildCount(); ++i)
            if (ke::ComponentBase* child = composite->getChild(i))
                count += countComponents(child);
    return count;
}

// Resident memory after returning freed heap pages, so that growth means
// memory still held rather than the allocator's free lists.
double residentMiB()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Messages of the tree are not part of the measurement.
struct MessageSink {
    void onMessage(const std::string&, int) {}
};

void BM_WholeTreeBuiltAndReset(benchmark::State& state)
{
    fakeenv::Environment env;
    MessageSink sink;
    std::size_t components = 0;
    double residentAfterFirst = 0.0;
    int built = 0;
    for (auto _ : state) {
        ke::ComponentFactory* factory = IoT_Velmora_NMS::IoT_Velmora_GetFactory();
        ke::ComponentBase* top = ke::instantiateComponent(factory, "IoT_Velmora", &env.context, ke::Params());
        factory->release();
        ke::KEControlProtocol control;
        control.message.bind<&MessageSink::onMessage>(&sink);
        control.connect(*top->findPort("$control"));
        control.configure(ke::Params());
        control.init();
        control.reset(0);
        control.terminate();
        components = countComponents(top);
        delete top;
        if (++built == 1)
            residentAfterFirst = residentMiB();
    }
    state.counters["components"] = static_cast<double>(components);
    state.counters["resident_growth_after_first_MiB"] = residentMiB() - residentAfterFirst;
}
BENCHMARK(BM_WholeTreeBuiltAndReset)->Unit(benchmark::kMillisecond)->Iterations(100);

// The program with nothing to run: simulated time over host time.
void BM_ProgramIdle(benchmark::State& state)
{
    const std::string command = std::string(VELMORA_PROGRAM_PATH) + " --simlimit 10 --stat 2>/dev/null";
    double ratio = 0.0;
    for (auto _ : state) {
        FILE* out = popen(command.c_str(), "r");
        if (!out) {
            state.SkipWithError("the program could not be started");
            return;
        }
        char line[256];
        while (std::fgets(line, sizeof line, out))
            std::sscanf(line, "Ratio : %lf", &ratio);
        if (pclose(out) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    }
    state.counters["simulated_over_host"] = ratio;
}
BENCHMARK(BM_ProgramIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
