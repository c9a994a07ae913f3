// The terminal's four serial behaviours through its "serial" port while a
// local client drains the output, with heap allocations per call; and the
// bytes per second that reach the client.

#include "../bus/heap_counter.h"
#include "tests/components/network/terminal/terminal_rig.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

using namespace termtest;

// A rig with a client that reads everything on its own thread.
struct Drained {
    // The thread starts in the constructor's body, when all members exist, including the flag and
    // the counter declared after the client.
    Drained() : client(rig.client())
    {
        reader = std::thread([this] {
            uint8_t buffer[65536];
            while (!done.load()) {
                pollfd p{client.get(), POLLIN, 0};
                // The wait has a time limit so that the loop looks at done again even when no
                // output arrives.
                if (zv::pollWait(&p, 1, 10000000) <= 0)
                    continue;
                ssize_t n = ::recv(client.get(), buffer, sizeof buffer, 0);
                // A closed connection or an error ends the reader for good, and received stops
                // growing.
                if (n <= 0)
                    break;
                received += static_cast<uint64_t>(n);
            }
        });
    }
    // The flag has to be set before the join, or the join could wait forever. Joining here also
    // ends the thread before the socket and counters it uses are destroyed.
    ~Drained()
    {
        done = true;
        reader.join();
    }
    Rig rig;
    zv::SocketHandle client;
    std::atomic<bool> done{false};
    std::atomic<uint64_t> received{0};
    std::thread reader;
};

// The caller takes `before` after building its Drained, so the allocations of connecting and
// starting the thread stay out of the figure.
void perCall(benchmark::State& state, uint64_t before)
{
    state.counters["allocs/call"] =
        static_cast<double>(busbench::heapAllocations() - before) / static_cast<double>(state.iterations());
}

void BM_TerminalTransmit(benchmark::State& state)
{
    Drained d;
    uint64_t before = busbench::heapAllocations();
    uint16_t value = 0;
    for (auto _ : state)
        d.rig.uart.dataTransmit(value++);
    perCall(state, before);
}
BENCHMARK(BM_TerminalTransmit);

void BM_TerminalReceive(benchmark::State& state)
{
    Drained d;
    uint64_t before = busbench::heapAllocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.rig.uart.dataReceive());
    perCall(state, before);
}
BENCHMARK(BM_TerminalReceive);

void BM_TerminalSignalsGet(benchmark::State& state)
{
    Drained d;
    uint64_t before = busbench::heapAllocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.rig.uart.signalsGet());
    perCall(state, before);
}
BENCHMARK(BM_TerminalSignalsGet);

void BM_TerminalSignalsSet(benchmark::State& state)
{
    Drained d;
    uint64_t before = busbench::heapAllocations();
    // Toggling one bit gives 0x20, 0, 0x20 and so on, so each call passes a value different from
    // the last.
    uint8_t lines = 0;
    for (auto _ : state)
        d.rig.uart.signalsSet(lines ^= 0x20);
    perCall(state, before);
}
BENCHMARK(BM_TerminalSignalsSet);

// Bytes to the client per second: 64 KiB per iteration, flow-controlled by CTS.
void BM_TerminalToClient(benchmark::State& state)
{
    Drained d;
    // Bytes the client got before the loop are subtracted through this starting value.
    uint64_t start = d.received;
    for (auto _ : state) {
        for (int i = 0; i < 65536; ++i) {
            // While CTS is off the loop yields, giving the reader thread time to drain the output;
            // without this wait the transmit calls would ignore the flow control.
            while (!(d.rig.uart.signalsGet() & 0x02))
                std::this_thread::yield();
            d.rig.uart.dataTransmit(static_cast<uint16_t>(i));
        }
    }
    // Bytes may still be on their way when the loop ends. Ten iterations, for example, wait for
    // 655360 bytes to reach the client before the rate is worked out.
    waitFor([&] { return d.rig.terminal().socketConnected() && d.received - start >= static_cast<uint64_t>(state.iterations()) * 65536u; });
    state.counters["bytes/s"] =
        benchmark::Counter(static_cast<double>(d.received - start), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TerminalToClient)->Unit(benchmark::kMillisecond);

} // namespace
