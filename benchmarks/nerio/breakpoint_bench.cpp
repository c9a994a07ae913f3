// Breakpoint hits as a trace point takes them, possibly per instruction:
// the lookup, a silent hit (no action, no stream) and a hit streamed to a
// client's in-process callback.
#include "nerio/addons/nerio_instance_breakpoint.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/events/event_source_entry.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_event_callback.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/instance/nerio_instance_add_ons.h"
#include "nerio/records/breakpoint_info.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using namespace nerio::r0main;

namespace {

// Counted by the replaced operator new below; the benchmarks run on one
// thread.
uint64_t allocations = 0;

struct Planter {
    NerioErrorCode set(BreakpointInfo&) { return E_ok; }
    NerioErrorCode onEvent(uint64_t, const NerioEventFields& fields, uint64_t, uint64_t, bool, std::string&)
    {
        events += fields.size();
        return E_ok;
    }
    uint64_t events = 0;
};

struct Bench {
    Bench() : target(&env, "component.bench", NerioInstance::kRaiseErrors), tool(&env, "tool", 0)
    {
        NerioInstanceAddOns& set = target.getAddOns();
        set.breakpointSetDelegate = BreakpointSetDelegate::bind<Planter, &Planter::set>(&planter);
        // The add-on exists once the component asks for it.
        addOn = &set.getBreakpoint();
        NerioRequest request;
        request.begin("breakpoint_set", target.instanceId());
        request.getParams().addMember("type", std::string("code"));
        request.getParams().addMember("address", uint64_t(0x100));
        request.getParams().addMember("spaceId", uint64_t(0));
        request.getParams().addMember("dontStop", true);
        tool.quietCallAdapter().sendRequest(request);
        NerioRequest data;
        data.begin("breakpoint_set", target.instanceId());
        data.getParams().addMember("type", std::string("data"));
        data.getParams().addMember("address", uint64_t(0x2000));
        data.getParams().addMember("spaceId", uint64_t(1));
        data.getParams().addMember("dontStop", true);
        tool.quietCallAdapter().sendRequest(data);
    }
    void stream()
    {
        tool.registerEventCallback(EventCallbackDelegate::bind<Planter, &Planter::onEvent>(&planter), "ec_HIT", "Hits.",
                                   "Bench");
        NerioInstanceEvent& events = target.getAddOns().getEvent();
        uint64_t source = 0;
        for (uint64_t i = 0; i < events.getEventSourceCount(); ++i) {
            if (events.getEventSourceEntry(i)->info.name == "NERIO_BREAKPOINT_HIT")
                source = i;
        }
        uint64_t esId = 0;
        tool.quietCallAdapter().eventStream_create(target.instanceId(), esId, source, tool.instanceId(), nullptr,
                                                   "ec_HIT", false, 0, nullptr, false, false, false, nullptr, 0,
                                                   false);
    }
    NerioInProcessEnvironment env;
    Planter planter;
    NerioInstance target;
    NerioInstance tool;
    NerioInstanceBreakpoint* addOn = nullptr;
};

// Allocations per iteration, as a counter of the benchmark.
void reportAllocations(benchmark::State& state, uint64_t before)
{
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations - before), benchmark::Counter::kAvgIterations);
}

void BM_BreakpointLookup(benchmark::State& state)
{
    Bench bench;
    uint64_t id = 0;
    const uint64_t before = allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(id);
        benchmark::DoNotOptimize(bench.addOn->getBreakpointInfo(id));
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_BreakpointLookup);

void BM_BreakpointSilentHit(benchmark::State& state)
{
    Bench bench;
    const uint64_t before = allocations;
    for (auto _ : state)
        bench.addOn->notifyBreakpointHit(0, 1, 0x100, 0);
    reportAllocations(state, before);
}
BENCHMARK(BM_BreakpointSilentHit);

void BM_BreakpointStreamedDataHit(benchmark::State& state)
{
    Bench bench;
    bench.stream();
    const std::vector<uint64_t> data{0xAB};
    const uint64_t before = allocations;
    for (auto _ : state)
        bench.addOn->notifyBreakpointHitData(1, 1, 0x100, 0, 0x2000, 4, "w", data);
    reportAllocations(state, before);
    benchmark::DoNotOptimize(bench.planter.events);
}
BENCHMARK(BM_BreakpointStreamedDataHit);

} // namespace

// Every allocation of the binary is counted; the hits must make none. GCC
// takes the replacement pair for a mismatch of new and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
