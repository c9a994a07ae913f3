// Echo requests to the gateway end to end on the real scheduler: a
// driver-like master writes each request through the ethernet controller's
// registers, the host bridge hands it to the user-mode network's worker,
// its stack answers, and the reply comes back through the bridge's ring and
// the controller's packet memory, read out by the driver. `in_flight`
// requests stay unanswered: each reply read sends a new one. Reports echo
// replies per host second and heap allocations per reply (every thread
// counted).

#include "../bus/heap_counter.h"
#include "tests/components/network/endtoend/network_rig.h"
#include "tests/components/network/usernet/stack_rig.h"

#include <benchmark/benchmark.h>
#include <systemc>

#include <cstdio>
#include <memory>

namespace {

using stacktest::Bytes;

// Counts the echo replies among the frames the driver reads.
struct ReplyCounter : endtoend::FrameSink {
    void onFrame(const uint8_t* data, uint32_t length) override
    {
        if (length >= 42 && data[12] == 0x08 && data[13] == 0x00 && data[23] == 1 && data[34] == 0)
            ++replies;
        else
            ++others;
    }
    uint64_t replies = 0;
    uint64_t others = 0;
};

endtoend::NetworkRig* rig = nullptr;

void BM_EchoToGatewayThroughTheController(benchmark::State& state)
{
    const uint64_t window = static_cast<uint64_t>(state.range(0));
    const Bytes request = rig->ipFrame(rig->gateway(), 1, stacktest::echo(0x1234, 1, Bytes(56, 7)));
    ReplyCounter counter;
    uint64_t sent = 0;
    uint64_t refused = 0;
    // Keeps `window` requests unanswered: a new one for each reply.
    auto topUp = [&] {
        while (sent - counter.replies < window) {
            if (!rig->driver().transmit(request)) {
                ++refused;
                break;
            }
            ++sent;
        }
    };
    topUp();
    const uint64_t before = busbench::heapAllocations();
    const uint64_t repliesBefore = counter.replies;
    for (auto _ : state) {
        const uint64_t seen = counter.replies;
        uint64_t polls = 0;
        while (counter.replies == seen) {
            rig->step(counter);
            if (++polls > 100000000) {
                state.SkipWithError("replies stopped coming");
                break;
            }
        }
        topUp();
    }
    const uint64_t allocations = busbench::heapAllocations() - before;
    const uint64_t replies = counter.replies - repliesBefore;
    // The replies still due are read before the next run.
    for (uint64_t polls = 0; counter.replies < sent && polls < 100000000; ++polls)
        rig->step(counter);
    state.counters["replies/s"] = benchmark::Counter(static_cast<double>(replies), benchmark::Counter::kIsRate);
    state.counters["allocs/reply"] = static_cast<double>(allocations) / static_cast<double>(replies == 0 ? 1 : replies);
    state.counters["others"] = static_cast<double>(counter.others);
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(BM_EchoToGatewayThroughTheController)->ArgName("in_flight")->Arg(1)->Arg(4)->Arg(8)->Arg(16)->UseRealTime();

} // namespace

int sc_main(int argc, char* argv[])
{
    std::unique_ptr<endtoend::NetworkRig> platform(new endtoend::NetworkRig());
    if (!platform->bringUp()) {
        std::fprintf(stderr, "the target got no lease or no ARP answer\n");
        return 1;
    }
    rig = platform.get();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rig = nullptr;
    return 0;
}
