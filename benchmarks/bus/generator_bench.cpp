// The steady state of the legacy generator: reads and writes on warm
// stored channels, through a page handler to memory. A warm channel passes
// no level of the bus, so one figure stands for every depth.

#include "bench_memory_slave.h"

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
    for (auto _ : state) {
        readValue(generator, pageBase + offset, value);
        benchmark::DoNotOptimize(value);
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
    }
    // Accesses that missed the stored channel and went down the bus.
    state.counters["misses"] = static_cast<double>(wiring.memory.requests);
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
    for (auto _ : state) {
        generator.write(pageBase + offset, size, &value, false, nullptr);
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
        ++value;
    }
    state.counters["misses"] = static_cast<double>(wiring.memory.requests);
}

} // namespace

BENCHMARK_TEMPLATE(generatorRead, uint32_t);
BENCHMARK_TEMPLATE(generatorRead, uint64_t);
BENCHMARK_TEMPLATE(generatorWrite, uint32_t);
BENCHMARK_TEMPLATE(generatorWrite, uint64_t);

} // namespace busbench
