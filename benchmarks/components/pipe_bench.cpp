// The packet pipe against a local server: frames the controller sends per
// second (the server draining them on its own thread), and frames the
// server sends that the pipe's receive thread queues and the controller's
// side takes, in batches of 64 (below the queue's 127, so none is dropped).

#include "components/network/smsc/pkt_pipe.h"
#include "tests/components/network/smsc/pipe_server.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace {

using namespace pipetest;

struct PipeRig {
    PipeRig()
    {
        pipe.initialise(std::to_string(server.port).c_str(), false);
        pipe.start();
        server.accept();
    }
    ~PipeRig()
    {
        // "Connection Closed." from the receive thread goes nowhere.
        std::fflush(stdout);
        const int saved = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, 1);
        pipe.disconnect();
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(null);
        ::close(saved);
    }
    Server server;
    RecordingSink sink;
    ArrivalListener listener;
    PktPipe pipe{listener, sink};
};

void BM_PipeSend(benchmark::State& state)
{
    PipeRig rig;
    const Bytes frame = frameOf(static_cast<uint32_t>(state.range(0)), 1);
    const size_t messageSize = frame.size() + 6;
    std::atomic<uint64_t> drained{0};
    std::atomic<bool> done{false};
    std::thread drain([&] {
        while (!done.load()) {
            Bytes got = rig.server.read(messageSize);
            if (got.empty())
                continue;
            drained.fetch_add(got.size());
        }
    });
    for (auto _ : state)
        rig.pipe.send(frame.data(), static_cast<uint32_t>(frame.size()));
    const uint64_t expected = static_cast<uint64_t>(state.iterations()) * messageSize;
    waitFor([&] { return drained.load() >= expected; });
    done.store(true);
    rig.pipe.send(frame.data(), static_cast<uint32_t>(frame.size())); // wakes the drain
    drain.join();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PipeSend)->Arg(64)->Arg(1514)->UseRealTime();

void BM_PipeReceive(benchmark::State& state)
{
    PipeRig rig;
    rig.server.send(welcome());
    const uint32_t batch = 64;
    Bytes messages;
    for (uint32_t i = 0; i < batch; ++i) {
        const Bytes m = data(frameOf(static_cast<uint32_t>(state.range(0)), static_cast<uint8_t>(i)), 0);
        messages.insert(messages.end(), m.begin(), m.end());
    }
    uint64_t taken = 0;
    for (auto _ : state) {
        rig.server.send(messages);
        for (uint32_t got = 0; got < batch;) {
            if (!rig.pipe.hasFrame()) {
                std::this_thread::yield();
                continue;
            }
            rig.pipe.releaseFrame(rig.pipe.takeFrame());
            ++got;
        }
        taken += batch;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(taken), benchmark::Counter::kIsRate);
    state.counters["lost"] = static_cast<double>(rig.sink.lines().size());
}
BENCHMARK(BM_PipeReceive)->Arg(64)->Arg(1514)->UseRealTime();

} // namespace
