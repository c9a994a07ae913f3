// Cost of firing a trace source: nobody listening (one test of the
// activation), and three fields delivered to one callback of one class.

#include "framework/trace/event_source.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

uint32_t consume(void* sum, const ZUL::v1::EventClass*, const uint8_t* record)
{
    *static_cast<uint64_t*>(sum) += record[2];
    return 0;
}

typedef ke::EventSource<uint64_t, bool, uint32_t> RegisterRead;

void declare(RegisterRead& source)
{
    source.addField("OFFSET", "", ke::KEEventFieldType::TypeUInt, 8, 0);
    source.addField("NSECURE", "", ke::KEEventFieldType::TypeBool, 1, 0);
    source.addField("DATA", "", ke::KEEventFieldType::TypeUInt, 4, 0);
}

void FireInactive(benchmark::State& state)
{
    unsetenv("ZM_TRACE_BYPASS");
    RegisterRead source("RegisterRead", "");
    declare(source);
    uint64_t offset = 0x10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(offset);
        source.fire(offset, true, 5);
    }
}
BENCHMARK(FireInactive);

void FireThreeFieldsOneCallback(benchmark::State& state)
{
    unsetenv("ZM_TRACE_BYPASS");
    RegisterRead source("RegisterRead", "");
    declare(source);
    uint64_t sum = 0;
    source.getEventClass(0b111)->registerCallback(&consume, &sum);
    uint64_t offset = 0x10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(offset);
        source.fire(offset, true, 5);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(FireThreeFieldsOneCallback);

} // namespace
