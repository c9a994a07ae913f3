// One outermost clock push that holds N observers' looks, each asked twice
// (as a clock below several pushed outputs asks), then settles them: the
// cost per look stays flat as N grows.

#include <benchmark/benchmark.h>

#include <vector>

#include "components/clocks/clock_push.h"

namespace {

struct CountingLook : ke::ClockPush::Settler {
    void settle() override { ++settled; }
    const char* getName() const override { return "look"; }
    long settled = 0;
};

void BM_ClockPushSettlesHeldLooks(benchmark::State& state)
{
    std::vector<CountingLook> looks(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        ke::ClockPush push;
        for (CountingLook& look : looks)
            ke::ClockPush::settleLater(&look);
        for (CountingLook& look : looks)
            ke::ClockPush::settleLater(&look);
        push.close();
    }
    benchmark::DoNotOptimize(looks.front().settled);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClockPushSettlesHeldLooks)->RangeMultiplier(16)->Range(16, 16384);

} // namespace
