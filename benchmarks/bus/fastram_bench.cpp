// The FastRAM/direct path against a TLM-2.0 DMI access of the same size:
// the DMI pointer is obtained once; each reference access checks the range
// of the held tlm_dmi and copies. Every benchmark walks the same offsets
// of one 4 KiB page.

#include "tlm_reference_chain.h"

#include "bus/bus.h"
#include "bus/channel_bus_master.h"
#include "bus/master/fast_ram_bus_master.h"
#include "bus/random_context_transaction_generator_factory.h"
#include "bus/random_context_transaction_generator_impl.h"
#include "bus/request_head.h"
#include "bus/streaming_transaction_generator_factory.h"
#include "bus/streaming_transaction_generator_impl.h"
#include "bus/transaction_attributes.h"

#include <benchmark/benchmark.h>
#include <tlm>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace busbench {

extern std::vector<std::unique_ptr<TlmReferenceChain>> chains;

namespace {

constexpr uint64_t pageBase = 0x2000;

template <typename T>
constexpr int32_t log2Size()
{
    return sizeof(T) == 8 ? 3 : sizeof(T) == 4 ? 2 : sizeof(T) == 2 ? 1 : 0;
}

// A master enabled for a store whose first slab is FastRAM.
struct FastMaster {
    FastMaster() : master(&port), factory(&master)
    {
        store.slabFlags[0] = 1;
        store.allocateMemory = 1;
        store.multiThreaded = 0;
        master.setFastRam(&store, true);
        generator.reset(factory.createRandomContextTransactionGenerator());
    }
    FastRAM::BusMaster store{FastRAM::BusMaster::unconfigured};
    pv::Bus port;
    pv::ChannelBusMaster master;
    pv::RandomContextTransactionGeneratorFactory factory;
    std::unique_ptr<pv::RandomContextTransactionGenerator> generator;
};

template <typename T>
void randomContextRead(benchmark::State& state)
{
    std::unique_ptr<FastMaster> rig(new FastMaster());
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    T value = 0;
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = log2Size<T>();
    descriptor.data = &value;
    rig->generator->write(attributes, head, pageBase, descriptor); // makes the slab
    uint64_t offset = 0;
    for (auto _ : state) {
        const pv::Tx_Result status = rig->generator->read(attributes, head, pageBase + offset, descriptor);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(value);
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
    }
}

template <typename T>
void randomContextWrite(benchmark::State& state)
{
    std::unique_ptr<FastMaster> rig(new FastMaster());
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    T value = 0;
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = log2Size<T>();
    descriptor.data = &value;
    rig->generator->write(attributes, head, pageBase, descriptor);
    uint64_t offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        const pv::Tx_Result status = rig->generator->write(attributes, head, pageBase + offset, descriptor);
        benchmark::DoNotOptimize(status);
        benchmark::ClobberMemory();
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
        ++value;
    }
}

// next over FastRAM pages the generator holds granted: the range is one
// page, sought again at its end.
template <typename T>
void streamingNext(benchmark::State& state)
{
    std::unique_ptr<FastMaster> rig(new FastMaster());
    pv::StreamingTransactionGeneratorFactory factory(&rig->master);
    std::unique_ptr<pv::StreamingTransactionGenerator> stream(factory.createStreamingTransactionGenerator());
    stream->setRange(pageBase, 4096);
    stream->seek(pageBase);
    uint64_t offset = 0;
    for (auto _ : state) {
        const uint8_t* data = nullptr;
        uint32_t length = sizeof(T);
        if (!stream->next(data, length)) {
            state.SkipWithError("next failed");
            break;
        }
        T value;
        std::memcpy(&value, data, sizeof value);
        benchmark::DoNotOptimize(value);
        offset += sizeof(T);
        if (offset == 4096) {
            offset = 0;
            stream->seek(pageBase);
        }
    }
}

template <typename T>
void tlmDmiRead(benchmark::State& state)
{
    tlm::tlm_dmi dmi;
    uint64_t base = 0;
    if (!chains.front()->getDirectMemPtr(pageBase, dmi, base) || !dmi.is_read_allowed()) {
        state.SkipWithError("no DMI");
        return;
    }
    uint64_t offset = 0;
    for (auto _ : state) {
        T value = 0;
        const uint64_t address = base + offset;
        if (address >= dmi.get_start_address() && address + sizeof(T) - 1 <= dmi.get_end_address())
            std::memcpy(&value, dmi.get_dmi_ptr() + (address - dmi.get_start_address()), sizeof value);
        benchmark::DoNotOptimize(value);
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
    }
}

template <typename T>
void tlmDmiWrite(benchmark::State& state)
{
    tlm::tlm_dmi dmi;
    uint64_t base = 0;
    if (!chains.front()->getDirectMemPtr(pageBase, dmi, base) || !dmi.is_write_allowed()) {
        state.SkipWithError("no DMI");
        return;
    }
    uint64_t offset = 0;
    T value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        const uint64_t address = base + offset;
        if (address >= dmi.get_start_address() && address + sizeof(T) - 1 <= dmi.get_end_address())
            std::memcpy(dmi.get_dmi_ptr() + (address - dmi.get_start_address()), &value, sizeof value);
        benchmark::ClobberMemory();
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
        ++value;
    }
}

} // namespace

BENCHMARK_TEMPLATE(tlmDmiRead, uint32_t);
BENCHMARK_TEMPLATE(tlmDmiRead, uint64_t);
BENCHMARK_TEMPLATE(tlmDmiWrite, uint32_t);
BENCHMARK_TEMPLATE(tlmDmiWrite, uint64_t);
BENCHMARK_TEMPLATE(randomContextRead, uint32_t);
BENCHMARK_TEMPLATE(randomContextRead, uint64_t);
BENCHMARK_TEMPLATE(randomContextWrite, uint32_t);
BENCHMARK_TEMPLATE(randomContextWrite, uint64_t);
BENCHMARK_TEMPLATE(streamingNext, uint32_t);
BENCHMARK_TEMPLATE(streamingNext, uint64_t);

} // namespace busbench
