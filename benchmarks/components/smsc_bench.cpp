// Driver-like frames through the ethernet controller's device behaviours:
// transmit (allocate, 64 bytes through DATA, enqueue, acknowledge and
// release) and receive (a 64-byte frame from the link, read out through
// DATA, command 4). Reports frames per second and heap allocations per
// frame.

#include "../bus/heap_counter.h"
#include "tests/components/network/smsc/smsc_rig.h"

#include <benchmark/benchmark.h>

namespace {

using namespace smsctest;

void reportAllocations(benchmark::State& state, uint64_t before)
{
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] =
        static_cast<double>(busbench::heapAllocations() - before) / static_cast<double>(state.iterations());
}

// The device behaviours directly, or through the "pvbus" port.
template <bool Bus>
struct Driver {
    explicit Driver(Rig& r) : rig(r) {}
    uint32_t rd(uint32_t offset, uint32_t width = 1) { return Bus ? rig.busAccess(offset, width).value : rig.rd(offset, width); }
    void wr(uint32_t offset, uint32_t value, uint32_t width = 1)
    {
        if (Bus)
            rig.busWrite(offset, value, width);
        else
            rig.wr(offset, value, width);
    }
    Rig& rig;
};

template <bool Bus>
void BM_SMSCTransmit(benchmark::State& state)
{
    Rig r;
    Driver<Bus> rig(r);
    r.enableTransmit();
    r.bank(2);
    const std::vector<uint8_t> packet = Rig::packetFor(frameOf(64));
    // Warm: the first frame sizes the bridge's record.
    r.bridge.keep = false;
    const uint64_t before = busbench::heapAllocations();
    for (auto _ : state) {
        rig.wr(MMU_COMMAND, 0x20);
        const uint32_t number = rig.rd(ALLOCATED);
        rig.wr(PNR, number);
        rig.wr(POINTER, 0x4000, 2);
        for (std::size_t i = 0; i < packet.size(); i += 2)
            rig.wr(DATA, packet[i] | (i + 1 < packet.size() ? packet[i + 1] << 8 : 0), 2);
        rig.wr(MMU_COMMAND, 0xC0);
        const uint32_t done = rig.rd(FIFO_PORTS);
        rig.wr(INTERRUPT, SMSCcore::transmitDone);
        rig.wr(PNR, done);
        rig.wr(MMU_COMMAND, 0xA0);
    }
    reportAllocations(state, before);
}
BENCHMARK_TEMPLATE(BM_SMSCTransmit, false)->Name("SMSCTransmit/device");
BENCHMARK_TEMPLATE(BM_SMSCTransmit, true)->Name("SMSCTransmit/pvbus");

template <bool Bus>
void BM_SMSCReceive(benchmark::State& state)
{
    Rig r;
    Driver<Bus> rig(r);
    std::vector<uint8_t> bytes = frameOf(64);
    r.bank(2);
    const uint64_t before = busbench::heapAllocations();
    for (auto _ : state) {
        EthernetFrame frame(bytes.data(), 64);
        r.bridge.eth.sendToMaster(&frame);
        rig.wr(POINTER, 0xC000 | 0x4000, 2);
        uint32_t sum = rig.rd(DATA, 4); // status and count
        for (int i = 0; i < 64 + 2; i += 2)
            sum += rig.rd(DATA, 2);
        benchmark::DoNotOptimize(sum);
        rig.wr(MMU_COMMAND, 0x80);
    }
    reportAllocations(state, before);
}
BENCHMARK_TEMPLATE(BM_SMSCReceive, false)->Name("SMSCReceive/device");
BENCHMARK_TEMPLATE(BM_SMSCReceive, true)->Name("SMSCReceive/pvbus");

} // namespace

BENCHMARK_MAIN();
