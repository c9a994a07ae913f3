// The first access to a page: a legacy generator reads or writes a page it
// holds no channel for, so the channel is made, sent down through N
// decoders to a bus slave in memory mode, whose page installs its handler,
// and stored. The
// master's channels are dropped between batches, outside the timing.
// Compare with tlmRead / tlmWrite at the same depth.

#include "bench_memory_slave.h"

#include "bus/bus_decoder.h"
#include "bus/channel_bus_master.h"
#include "bus/transaction_generator_impl.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace busbench {

namespace {

constexpr uint64_t firstPage = 0x100000;
constexpr unsigned batchPages = 256;

// N decoders in a row, each mapping the low 4 GiB onto the next.
struct DecoderChain {
    explicit DecoderChain(unsigned depth)
    {
        for (unsigned i = 0; i < depth; ++i)
            decoders.emplace_back(new pv::BusDecoder("bench:decoder" + std::to_string(i)));
        for (unsigned i = 0; i < depth; ++i) {
            ke::Port* out = decoders[i]->control.mapRange(0, 0xFFFFFFFFull, 0, 0);
            if (i + 1 < depth)
                out->connect(decoders[i + 1]->bus);
            else
                out->connect(memory.port);
        }
    }
    BenchMemorySlave memory;
    std::vector<std::unique_ptr<pv::BusDecoder>> decoders;
};

// A master and its generator; rebuilt to drop every channel it holds.
struct Master {
    explicit Master(pv::Bus& first) : channels(&port), generator(nullptr, &channels) { port.connect(first); }
    pv::Bus port;
    pv::ChannelBusMaster channels;
    pv::TransactionGeneratorImpl generator;
};

template <typename T, bool Write>
void firstAccess(benchmark::State& state)
{
    DecoderChain chain(static_cast<unsigned>(state.range(0)));
    std::unique_ptr<Master> master(new Master(chain.decoders[0]->bus));
    const int32_t size = sizeof(T) == 8 ? 3 : 2;
    T value = 0;
    unsigned page = 0;
    bool ok = true;
    for (auto _ : state) {
        const uint64_t address = firstPage + static_cast<uint64_t>(page) * 4096 + 8;
        if (Write)
            ok &= master->generator.write(address, size, &value, false, nullptr);
        else
            ok &= master->generator.read(address, size, &value, false, nullptr);
        benchmark::DoNotOptimize(value);
        if (++page == batchPages) {
            state.PauseTiming();
            page = 0;
            master.reset();
            master.reset(new Master(chain.decoders[0]->bus));
            state.ResumeTiming();
        }
    }
    if (!ok)
        state.SkipWithError("an access failed");
    state.counters["requests"] =
        benchmark::Counter(static_cast<double>(chain.memory.requests), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK_TEMPLATE(firstAccess, uint32_t, false)->DenseRange(1, 3);
BENCHMARK_TEMPLATE(firstAccess, uint64_t, false)->DenseRange(1, 3);
BENCHMARK_TEMPLATE(firstAccess, uint32_t, true)->DenseRange(1, 3);
BENCHMARK_TEMPLATE(firstAccess, uint64_t, true)->DenseRange(1, 3);

} // namespace busbench
