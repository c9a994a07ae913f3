// The memory a sparse 2 GiB DRAM costs: a bus slave of 0x80000000 bytes in
// memory mode, measured after "setAccess", after reading 1,000 pages spread
// over it and after writing them. "held" is what the page store holds (its
// host storage plus a record per page); "resident" is the process's growth
// in resident memory. Run once with ZOLVAR_FASTRAM unset and once with it
// set to show the slab form (FastRAM is decided once per process).

#include "bench_memory_slave.h"

#include "bus/channel_bus_master.h"
#include "bus/slave/fast_ram_config.h"
#include "bus/transaction_generator_impl.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

namespace busbench {

namespace {

constexpr uint64_t dramBytes = 0x80000000ull;
constexpr unsigned spreadPages = 1000;
constexpr uint64_t stride = (dramBytes / spreadPages) & ~uint64_t(0xFFF);

// A page's record in the page store: the page and its map node (the
// node's links and colour, as the standard library lays them out).
constexpr uint64_t pageRecordBytes =
    sizeof(pv::MemoryPage) + sizeof(std::map<uint64_t, std::unique_ptr<pv::MemoryPage>>::value_type) + 32;

uint64_t residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<uint64_t>(resident) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

struct Dram {
    Dram() : memory(dramBytes), master(&port), generator(nullptr, &master) { port.connect(memory.port); }
    uint64_t held() const { return memory.slave->storageBytes() + memory.slave->pageCount() * pageRecordBytes; }

    BenchMemorySlave memory;
    pv::Bus port;
    pv::ChannelBusMaster master;
    pv::TransactionGeneratorImpl generator;
};

void sparseDram(benchmark::State& state)
{
    for (auto _ : state) {
        const uint64_t before = residentBytes();
        std::unique_ptr<Dram> dram(new Dram());
        const uint64_t afterSetAccess = dram->held();
        const uint64_t residentSetAccess = residentBytes() - before;
        uint32_t value = 0;
        bool ok = true;
        for (unsigned i = 0; i < spreadPages; ++i)
            ok &= dram->generator.read(i * stride + 0x40, 2, &value, false, nullptr);
        const uint64_t afterReads = dram->held();
        const uint64_t residentReads = residentBytes() - before;
        for (unsigned i = 0; i < spreadPages; ++i)
            ok &= dram->generator.write(i * stride + 0x40, 2, &value, false, nullptr);
        const uint64_t afterWrites = dram->held();
        const uint64_t residentWrites = residentBytes() - before;
        if (!ok)
            state.SkipWithError("an access failed");
        state.counters["fastram"] = FastRAM::FastRAMConfig::isEnabled() ? 1 : 0;
        state.counters["page_record_B"] = static_cast<double>(pageRecordBytes);
        state.counters["held_setAccess_B"] = static_cast<double>(afterSetAccess);
        state.counters["held_reads_B"] = static_cast<double>(afterReads);
        state.counters["held_writes_B"] = static_cast<double>(afterWrites);
        state.counters["held_per_written_page_B"] = static_cast<double>(afterWrites) / spreadPages;
        state.counters["resident_setAccess_KiB"] = static_cast<double>(residentSetAccess) / 1024;
        state.counters["resident_reads_KiB"] = static_cast<double>(residentReads) / 1024;
        state.counters["resident_writes_KiB"] = static_cast<double>(residentWrites) / 1024;
    }
}

} // namespace

BENCHMARK(sparseDram)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace busbench
