// The user-mode network's stack alone on a fake world: echo requests to
// the gateway answered per host second, datagrams to an outside host, and
// 1460-byte data segments into an established TCP connection written to
// its host socket; heap allocations per frame.

#include "../bus/heap_counter.h"
#include "tests/components/network/usernet/stack_rig.h"
#include "tests/components/network/usernet/tcp_rig.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stacktest;

// Takes the frames meant for the target, counts them and always reports success. Nothing is
// stored, so a long run neither grows memory nor adds allocations of its own to the count.
struct CountingWorld : FakeWorld {
    bool send_to_target(const uint8_t*, int32_t) override
    {
        ++frames;
        return true;
    }
    void dump_packet(const uint8_t*, int32_t, const char*) override {}
    uint64_t frames = 0;
};

void BM_StackEchoToGateway(benchmark::State& state)
{
    // The stack gets the addresses of the world and the options, so both are declared first and
    // outlive it.
    CountingWorld world;
    std::vector<std::string> options;
    UserNetProxy::layer_stack stack(&world, &options, 0);
    stack.ipv4().set_subnet(ip("172.20.51.0"), 24);
    stack.ethernet().set_own_mac(gatewayMac.data());
    const uint32_t target = ip("172.20.51.10");
    const Bytes learn =
        ether(broadcastMac, targetMac, 0x0806, arp(2, targetMac, target, broadcastMac, ip("172.20.51.254")));
    stack.etherin(learn.data(), static_cast<int32_t>(learn.size()));
    const Bytes request = ipFrame(target, ip("172.20.51.254"), 1, echo(0x1234, 1, Bytes(56, 7)));
    const uint64_t before = busbench::heapAllocations();
    const uint64_t sentBefore = world.frames;
    for (auto _ : state)
        stack.etherin(request.data(), static_cast<int32_t>(request.size()));
    const uint64_t allocations = busbench::heapAllocations() - before;
    // Counted from frames actually sent, not from iterations, so a request left unanswered lowers
    // the rate.
    const uint64_t replies = world.frames - sentBefore;
    state.counters["replies/s"] = benchmark::Counter(static_cast<double>(replies), benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StackEchoToGateway)->UseRealTime();

void BM_StackUdpToOutside(benchmark::State& state)
{
    CountingWorld world;
    std::vector<std::string> options;
    UserNetProxy::layer_stack stack(&world, &options, 0);
    stack.ipv4().set_subnet(ip("172.20.51.0"), 24);
    stack.ethernet().set_own_mac(gatewayMac.data());
    const Bytes datagram = udpFrame(ip("172.20.51.10"), ip("203.0.113.8"), 5000, 53, Bytes(64, 1));
    // The first datagram goes in before the measurement, so that the socket for this flow already
    // exists; the loop relies on sockets[0].
    stack.etherin(datagram.data(), static_cast<int32_t>(datagram.size()));
    // Room for 1048576 entries. The loop clears the record once it passes 100000, and clearing
    // keeps the capacity, so the record itself never regrows while allocations are counted.
    for (FakeUdpSocket* s : world.sockets)
        s->sentTo.reserve(1 << 20);
    const uint64_t before = busbench::heapAllocations();
    for (auto _ : state) {
        stack.etherin(datagram.data(), static_cast<int32_t>(datagram.size()));
        if (world.sockets[0]->sentTo.size() > 100000)
            world.sockets[0]->sentTo.clear();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] =
        static_cast<double>(busbench::heapAllocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StackUdpToOutside)->UseRealTime();

void BM_StackTcpDataToConnection(benchmark::State& state)
{
    using namespace tcptest;
    TcpRig rig;
    rig.establish();
    FakeTcpSocket* socket = rig.socket();
    Conn* c = rig.conn();
    // Reserves 16777216 bytes. The record is cleared between batches once above 8388608, and a
    // batch adds 1024 * 1460 = 1495040, so it peaks near 9.9 million and does not reallocate.
    socket->written.reserve(1 << 24);
    SegIn data;
    data.seq = 1001;
    data.flags = A | P;
    data.data = bytes(1460);
    // Frames are made in batches outside the timing, their allocations
    // left out of the count.
    std::vector<Bytes> frames(1024);
    // Starting at the end makes the first iteration build the first batch.
    size_t next = frames.size();
    uint64_t builderAllocations = 0;
    const uint64_t before = busbench::heapAllocations();
    for (auto _ : state) {
        if (next == frames.size()) {
            state.PauseTiming();
            // PauseTiming stops the clock but not the heap counter, so the batch's allocations are
            // measured here and subtracted at the end.
            const uint64_t start = busbench::heapAllocations();
            for (Bytes& frame : frames) {
                frame = ipFrame(target, remote, 6, tcpSegment(target, data));
                // Each segment starts where the last one ended: 1001, 2461, 3921. Frames must
                // therefore be fed in order and once each, or the stream would have gaps or
                // repeats.
                data.seq += 1460;
            }
            next = 0;
            if (socket->written.size() > (1u << 23))
                socket->written.clear();
            rig.world.sent.clear();
            builderAllocations += busbench::heapAllocations() - start;
            state.ResumeTiming();
        }
        // The qualified name picks the overload that takes a finished frame; TcpRig's own in takes
        // a segment description.
        rig.StackRig::in(frames[next++]);
        // Stands for the host reporting the socket writable, called after every frame so that data
        // does not pile up in the connection.
        c->on_writable();
    }
    const uint64_t allocations = busbench::heapAllocations() - before - builderAllocations;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StackTcpDataToConnection)->UseRealTime();

} // namespace
