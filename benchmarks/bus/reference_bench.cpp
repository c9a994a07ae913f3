// The references: a raw host load and store, and a b_transport through 1,
// 2 and 3 routers. Every benchmark walks the same offsets of one 4 KiB
// page.

#include "tlm_reference_chain.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace busbench {

extern std::vector<std::unique_ptr<TlmReferenceChain>> chains;

namespace {

alignas(4096) unsigned char hostPage[4096];

template <typename T>
void rawHostLoad(benchmark::State& state)
{
    uint64_t offset = 0;
    for (auto _ : state) {
        T value;
        std::memcpy(&value, hostPage + offset, sizeof value);
        benchmark::DoNotOptimize(value);
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
    }
}

template <typename T>
void rawHostStore(benchmark::State& state)
{
    uint64_t offset = 0;
    T value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        std::memcpy(hostPage + offset, &value, sizeof value);
        benchmark::ClobberMemory();
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
        ++value;
    }
}

template <typename T>
void tlmRead(benchmark::State& state)
{
    TlmReferenceChain& chain = *chains[static_cast<size_t>(state.range(0)) - 1];
    uint64_t offset = 0;
    for (auto _ : state) {
        T value;
        if (!chain.read(0x2000 + offset, &value, sizeof value))
            state.SkipWithError("b_transport failed");
        benchmark::DoNotOptimize(value);
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
    }
}

template <typename T>
void tlmWrite(benchmark::State& state)
{
    TlmReferenceChain& chain = *chains[static_cast<size_t>(state.range(0)) - 1];
    uint64_t offset = 0;
    T value = 0;
    for (auto _ : state) {
        if (!chain.write(0x2000 + offset, &value, sizeof value))
            state.SkipWithError("b_transport failed");
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
        ++value;
    }
}

} // namespace

BENCHMARK_TEMPLATE(rawHostLoad, uint32_t);
BENCHMARK_TEMPLATE(rawHostLoad, uint64_t);
BENCHMARK_TEMPLATE(rawHostStore, uint32_t);
BENCHMARK_TEMPLATE(rawHostStore, uint64_t);
BENCHMARK_TEMPLATE(tlmRead, uint32_t)->DenseRange(1, 3);
BENCHMARK_TEMPLATE(tlmRead, uint64_t)->DenseRange(1, 3);
BENCHMARK_TEMPLATE(tlmWrite, uint32_t)->DenseRange(1, 3);
BENCHMARK_TEMPLATE(tlmWrite, uint64_t)->DenseRange(1, 3);

} // namespace busbench
