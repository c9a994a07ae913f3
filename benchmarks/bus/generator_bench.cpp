// The steady state of the legacy generator: reads and writes (single beats
// and 16 x 4-byte bursts) on warm stored channels to a bus slave in memory
// mode. A warm channel passes no level of the bus, so one figure stands for
// every depth. "allocs" counts heap allocations per access after the
// page's first access.

#include "bench_memory_slave.h"
#include "heap_counter.h"

#include "bus/channel_bus_master.h"
#include "bus/transaction_generator_impl.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace busbench {

namespace {

struct Wiring {
    Wiring() : master(&port), generator(nullptr, &master) { port.connect(memory.port); }

    BenchMemorySlave memory;
    pv::Bus port;
    pv::ChannelBusMaster master;
    pv::TransactionGeneratorImpl generator;
};

constexpr uint64_t pageBase = 0x2000;

template <typename T>
bool readValue(pv::TransactionGenerator& generator, uint64_t address, T& value)
{
    return generator.read(address, sizeof(T) == 8 ? 3 : 2, &value, false, nullptr);
}

template <typename T>
void generatorRead(benchmark::State& state)
{
    Wiring wiring;
    pv::TransactionGenerator& generator = wiring.generator;
    T value = 0;
    if (!readValue(generator, pageBase, value)) // warms the stored channel
        state.SkipWithError("first read failed");
    uint64_t offset = 0;
    const uint64_t allocations = heapAllocations();
    for (auto _ : state) {
        readValue(generator, pageBase + offset, value);
        benchmark::DoNotOptimize(value);
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
    }
    // Accesses that missed the stored channel and went down the bus.
    state.counters["misses"] = static_cast<double>(wiring.memory.requests);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(heapAllocations() - allocations), benchmark::Counter::kAvgIterations);
}

template <typename T>
void generatorWrite(benchmark::State& state)
{
    Wiring wiring;
    pv::TransactionGenerator& generator = wiring.generator;
    T value = 0;
    const int32_t size = sizeof(T) == 8 ? 3 : 2;
    if (!generator.write(pageBase, size, &value, false, nullptr))
        state.SkipWithError("first write failed");
    uint64_t offset = 0;
    const uint64_t allocations = heapAllocations();
    for (auto _ : state) {
        generator.write(pageBase + offset, size, &value, false, nullptr);
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
        ++value;
    }
    state.counters["misses"] = static_cast<double>(wiring.memory.requests);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(heapAllocations() - allocations), benchmark::Counter::kAvgIterations);
}

// 16 beats of 4 bytes per access.
template <bool Write>
void generatorBurst(benchmark::State& state)
{
    Wiring wiring;
    pv::TransactionGenerator& generator = wiring.generator;
    uint32_t values[16] = {};
    const auto burst = [&](uint64_t address) {
        return Write ? generator.writeBurst(address, values, 2, 16, false, nullptr)
                     : generator.readBurst(address, values, 2, 16, false, nullptr);
    };
    if (!burst(pageBase))
        state.SkipWithError("first burst failed");
    uint64_t offset = 0;
    const uint64_t allocations = heapAllocations();
    for (auto _ : state) {
        burst(pageBase + offset);
        benchmark::DoNotOptimize(values);
        offset = (offset + sizeof values) & (4096 - sizeof values);
    }
    state.counters["misses"] = static_cast<double>(wiring.memory.requests);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(heapAllocations() - allocations), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK_TEMPLATE(generatorRead, uint32_t);
BENCHMARK_TEMPLATE(generatorRead, uint64_t);
BENCHMARK_TEMPLATE(generatorWrite, uint32_t);
BENCHMARK_TEMPLATE(generatorWrite, uint64_t);
BENCHMARK_TEMPLATE(generatorBurst, false);
BENCHMARK_TEMPLATE(generatorBurst, true);

} // namespace busbench
