// 4-byte reads from a RAM slave through firewall path 1 against the same
// reads straight to the slave: on a decided page (the channel filled:
// bypass, one granting region, 255 enabled regions with the page in the
// last), per access by design (the checking intermediary, the monitor
// active), the first access to a page (a new channel each time), and
// decided pages by the thousand.

#include "components/security/firewall/firewall.h"
#include "components/security/firewall/firewall_factory.h"
#include "tests/bus/mapper/mapper_test_support.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Firewall_ns::Firewall;

pv::Bus& bus(ke::Port* port) { return *dynamic_cast<pv::Bus*>(port); }

enum class Setup { Bypass, OneRegion, AllRegions, Checking, Monitor, Wide };

struct Bench {
    explicit Bench(Setup setup) : memory("top.ram", setup == Setup::Wide ? wideSize : 0x100000)
    {
        ke::Params p;
        p["SE_LVL"] = "1";
        p["PE_LVL"] = "2,2";
        p["ME_LVL"] = "1,1";
        p["NUM_RGN"] = "255,255";
        p["MNRS"] = "7,7";
        p["MXRS"] = "32,32";
        p["NUM_MPE"] = "0,0";
        ke::ComponentFactory* factory = FirewallFactory::create();
        component.reset(factory->instantiate("top:firewall", nullptr, p));
        factory->release();
        fw = dynamic_cast<Firewall*>(component.get());
        program.reset(new mappertest::Sender(bus(fw->findPort("pvbus_program_iface"))));
        memory.below(bus(fw->findPortArrayElement("pvbus_component_m", 1)));
        master.reset(new mappertest::Sender(bus(fw->findPortArrayElement("pvbus_component_s", 1))));
        if (setup == Setup::Bypass)
            return;
        if (setup == Setup::Wide) {
            // One region of 512 MiB at 0 granting everything.
            write(0x10C, 1);
            write(0x128, 29);
            write(0x120, 0);
            write(0x144, 0x1FFF);
            write(0x114, 0x2);
            write(0x110, 1);
            write(0x100, 0x80000020);
            return;
        }
        const uint32_t regions = setup == Setup::AllRegions ? 255 : setup == Setup::Checking ? 2 : 1;
        for (uint32_t r = 1; r <= regions; ++r) {
            // Region r: 4 KiB at r * 4 KiB (region 255 holds page 0xFF000); with
            // two, both cover page 0x1000.
            const uint32_t page = setup == Setup::Checking ? 0x1000 : r * 0x1000;
            write(0x10C, r);
            write(0x128, 12);
            write(0x120, page);
            // With two, the second grants nothing: the check forwards.
            write(0x144, setup == Setup::Checking && r == 2 ? 0x1000 : 0x1FFF);
            write(0x114, 0x2);
            write(0x110, 1);
        }
        if (setup == Setup::Monitor)
            write(0x200, 0x80000000);
        write(0x100, 0x80000020);
        address = setup == Setup::AllRegions ? 0xFF010 : 0x1010;
    }
    void write(uint32_t offset, uint32_t value) { program->write(0x10000 + offset, value); }

    static constexpr uint64_t wideSize = 0x20000000;

    std::unique_ptr<ke::ComponentBase> component;
    Firewall* fw = nullptr;
    mappertest::Memory memory;
    std::unique_ptr<mappertest::Sender> program;
    std::unique_ptr<mappertest::Sender> master;
    uint64_t address = 0x1010;
};

void readKept(benchmark::State& state, mappertest::Sender& master, uint64_t address)
{
    uint32_t value = 0;
    if (!master.read(address, &value).isOK()) {
        state.SkipWithError("the first read was refused");
        return;
    }
    pv::Channel<pv::AccessRead>* channel = master.lastRead();
    pv::AccessBuffer record;
    record.data = reinterpret_cast<uint8_t*>(&value);
    record.accessSize = 2;
    for (auto _ : state) {
        record.completedBeats = 0;
        benchmark::DoNotOptimize(master.again(channel, address, record));
    }
}

void BM_DirectDecided(benchmark::State& state)
{
    mappertest::Memory memory;
    mappertest::Sender master(bus(memory.slave->findPort("pvbus_s")));
    readKept(state, master, 0xFF010);
}

template <Setup S>
void BM_FirewallDecided(benchmark::State& state)
{
    Bench bench(S);
    readKept(state, *bench.master, bench.address);
}

void BM_DirectFirstAccess(benchmark::State& state)
{
    mappertest::Memory memory;
    mappertest::Sender master(bus(memory.slave->findPort("pvbus_s")));
    uint32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(master.read(0xFF010, &value));
        state.PauseTiming();
        master.lastRead()->release();
        master.reads.pop_back();
        state.ResumeTiming();
    }
}

void BM_FirewallFirstAccessAllRegions(benchmark::State& state)
{
    Bench bench(Setup::AllRegions);
    uint32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.master->read(bench.address, &value));
        state.PauseTiming();
        bench.master->lastRead()->release();
        bench.master->reads.pop_back();
        state.ResumeTiming();
    }
}

// Reads over many decided pages, each on its own kept channel, taken in
// turn: the cost per access stays flat as the count of decided pages grows;
// the same reads straight to the slave show what the channels' own memory
// costs.
void readPagesInTurn(benchmark::State& state, mappertest::Sender& master)
{
    const uint64_t pages = static_cast<uint64_t>(state.range(0));
    uint32_t value = 0;
    for (uint64_t p = 0; p < pages; ++p)
        if (!master.read(p * 0x1000 + 0x10, &value).isOK()) {
            state.SkipWithError("a first read was refused");
            return;
        }
    pv::AccessBuffer record;
    record.data = reinterpret_cast<uint8_t*>(&value);
    record.accessSize = 2;
    uint64_t p = 0;
    for (auto _ : state) {
        record.completedBeats = 0;
        benchmark::DoNotOptimize(master.again(master.reads[p], p * 0x1000 + 0x10, record));
        if (++p == pages)
            p = 0;
    }
}

void BM_FirewallDecidedPages(benchmark::State& state)
{
    Bench bench(Setup::Wide);
    readPagesInTurn(state, *bench.master);
}

void BM_DirectDecidedPages(benchmark::State& state)
{
    mappertest::Memory memory("top.ram", Bench::wideSize);
    mappertest::Sender master(bus(memory.slave->findPort("pvbus_s")));
    readPagesInTurn(state, master);
}
BENCHMARK(BM_FirewallDecidedPages)->ArgName("pages")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_DirectDecidedPages)->ArgName("pages")->Arg(1000)->Arg(10000)->Arg(100000);

} // namespace

BENCHMARK(BM_DirectDecided);
BENCHMARK_TEMPLATE(BM_FirewallDecided, Setup::Bypass);
BENCHMARK_TEMPLATE(BM_FirewallDecided, Setup::OneRegion);
BENCHMARK_TEMPLATE(BM_FirewallDecided, Setup::AllRegions);
BENCHMARK_TEMPLATE(BM_FirewallDecided, Setup::Checking);
BENCHMARK_TEMPLATE(BM_FirewallDecided, Setup::Monitor);
BENCHMARK(BM_DirectFirstAccess);
BENCHMARK(BM_FirewallFirstAccessAllRegions);
