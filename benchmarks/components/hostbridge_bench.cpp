// The host bridge's frame paths: the frame ring alone with 64-byte frames
// between two threads (heap allocations once its blocks exist), frames
// through UserNet::send to its running worker, and frames written through
// the TAP back end to a tap device in a network namespace of this process
// (root only; skipped otherwise).

#include "../bus/heap_counter.h"
#include "tests/components/network/hostbridge/bridge_rig.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "components/network/hostbridge/frame_ring.h"
#include "components/network/hostbridge/vep_tun.h"
#include "components/network/usernet/user_net.h"

extern char** environ;

namespace {

void BM_FrameRingTwoThreads(benchmark::State& state)
{
    FrameRing ring;
    std::atomic<bool> done{false};
    std::atomic<uint64_t> consumed{0};
    std::thread consumer([&] {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        uint64_t count = 0;
        while (!done.load(std::memory_order_relaxed) || !ring.empty()) {
            if (ring.front(data, length)) {
                ring.release();
                ++count;
            }
        }
        consumed = count;
    });
    uint8_t frame[64] = {1, 2, 3};
    // Warm up until the ring's blocks exist, then count.
    for (int i = 0; i < 200000; ++i)
        while (!ring.push(frame, sizeof frame)) {
        }
    const uint64_t before = busbench::heapAllocations();
    uint64_t refused = 0;
    for (auto _ : state) {
        while (!ring.push(frame, sizeof frame))
            ++refused;
    }
    const uint64_t allocations = busbench::heapAllocations() - before;
    done = true;
    consumer.join();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["blocks"] = ring.allocatedBlocks();
    state.counters["full_retries"] = static_cast<double>(refused);
}
BENCHMARK(BM_FrameRingTwoThreads)->UseRealTime();

void BM_UserNetSendToDrainingWorker(benchmark::State& state)
{
    ke::Params p;
    p["userNetworking"] = "true";
    bridgetest::BridgeRig rig(p);
    rig.configure();
    rig.controller.set(1);
    rig.controller.set(2); // the worker runs
    UserNet* net = static_cast<UserNet*>(rig.bridge->backend());
    uint8_t frame[64] = {1, 2, 3};
    uint64_t refused = 0;
    for (auto _ : state) {
        while (!net->send(frame, sizeof frame, nullptr))
            ++refused;
    }
    rig.controller.set(1);
    rig.controller.set(1);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["full_retries"] = static_cast<double>(refused);
}
BENCHMARK(BM_UserNetSendToDrainingWorker)->UseRealTime();

int run(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// This process's own network namespace with an up tap device "vtap0".
bool tapNamespace()
{
    static int ready = -1;
    if (ready < 0) {
        ready = ::access("/dev/net/tun", R_OK | W_OK) == 0 && ::unshare(CLONE_NEWNET | CLONE_NEWNS) == 0 &&
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                ::mount("sysfs", "/sys", "sysfs", 0, nullptr) == 0 &&
                run({"ip", "tuntap", "add", "dev", "vtap0", "mode", "tap"}) == 0 &&
                run({"ip", "addr", "add", "10.77.0.1/24", "dev", "vtap0"}) == 0 &&
                run({"ip", "link", "set", "vtap0", "up"}) == 0;
    }
    return ready == 1;
}

void BM_TapSend(benchmark::State& state)
{
    if (!tapNamespace()) {
        state.SkipWithError("no tap device: needs root and /dev/net/tun");
        return;
    }
    ke::Params p;
    p["interfaceName"] = "vtap0";
    bridgetest::BridgeRig rig(p);
    rig.configure();
    if (rig.bridge->backend() == nullptr) {
        state.SkipWithError("the tap device did not open");
        return;
    }
    // A frame for nobody on the segment: the kernel takes and drops it.
    std::vector<uint8_t> frame(64, 0);
    const uint8_t destination[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x09};
    const uint8_t source[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x02};
    std::copy(destination, destination + 6, frame.begin());
    std::copy(source, source + 6, frame.begin() + 6);
    frame[12] = 0x88, frame[13] = 0xb5; // a local experimental type
    for (auto _ : state)
        rig.controller.transmit(frame);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["warnings"] = static_cast<double>(rig.sink.messages.size());
}
BENCHMARK(BM_TapSend)->UseRealTime();

} // namespace
