// A TCP stream through the user-mode network's proxy to a test server on
// 127.0.0.1. This thread stands where the simulation thread stands, at the
// back end's frame boundary: the target's frames go into UserNet::send,
// the frames for the target come out of its ring through deliverFrames,
// and the target's TCP side is played by tcptest::TargetTcp. The network's
// worker runs the stack and the host sockets as in the platform.
// Arguments: direction (0 host to target, 1 target to host) and the
// bridge's offload value. Counters per MB moved: frames each way, data
// segments, and the frames refused by a full ring; retransmissions.
//
// Host system calls per MB, by thread: run one case under
//   perf record -e raw_syscalls:sys_enter -c 1 components_bench --benchmark_filter=...
// and divide the counts per thread ("ZM VEPBackend" the worker, the
// benchmark's thread the simulation side, "loopback server" the test
// server) by the case's MB_moved_in_process.
//
// Also: the heap an idle connection holds (on the stack's fake world,
// with the size of a real host socket in place of the fake one's).

#include "tests/components/network/hostbridge/bridge_rig.h"
#include "tests/components/network/usernet/tcp_endpoint.h"
#include "tests/components/network/usernet/tcp_rig.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "components/network/hostbridge/link_state.h"
#include "components/network/usernet/user_net.h"
#include "components/network/usernet/zolvar_tcp_socket.h"

namespace {

using tcptest::TargetTcp;

uint64_t nowMs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// A test server on 127.0.0.1 for one connection: it discards what it
// reads, or writes without end, until stopped.
class LoopbackServer {
public:
    explicit LoopbackServer(bool source) : source_(source)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), size) != 0 ||
            ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~LoopbackServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }
    uint16_t port() const { return port_; }

private:
    bool wait(int handle, short events)
    {
        pollfd p = {handle, events, 0};
        while (!stop_) {
            if (::poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }
    void run()
    {
        // Named apart from the benchmark's thread, for per-thread counts.
        pthread_setname_np(pthread_self(), "loopback server");
        if (!wait(listener_, POLLIN))
            return;
        const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            return;
        std::vector<uint8_t> buffer(1 << 18);
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = static_cast<uint8_t>(i * 7);
        while (wait(peer, source_ ? POLLOUT : POLLIN)) {
            const ssize_t n = source_ ? ::send(peer, buffer.data(), buffer.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
                                      : ::recv(peer, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                break;
        }
        ::close(peer);
    }

    bool source_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The bridge with its user-mode network running, and the target's TCP.
struct Link {
    explicit Link(int offload) : rig(params(offload))
    {
        rig.configure();
        net = static_cast<UserNet*>(rig.bridge->backend());
        rig.controller.set(LinkState::Worker);
        rig.controller.set(LinkState::StartWorker);
        TargetTcp::Settings s;
        s.address = stacktest::ip("172.20.51.10");
        std::memcpy(s.gatewayMac, UserNet::gatewayMac, 6);
        endpoint.reset(new TargetTcp(s, [this](const uint8_t* frame, size_t length) {
            while (!net->send(frame, static_cast<int32_t>(length), nullptr))
                ++refused;
            ++framesIn;
        }));
        endpoint->announce();
    }
    ~Link()
    {
        rig.controller.set(LinkState::Worker);
        rig.controller.set(LinkState::StopWorker);
    }
    static ke::Params params(int offload)
    {
        ke::Params p;
        p["userNetworking"] = "true";
        p["userNetSubnet"] = "172.20.51.0/24";
        p["offload"] = std::to_string(offload);
        return p;
    }
    // Frames out of the ring to the controller port, then what the target
    // sends back.
    void pump()
    {
        net->deliverFrames();
        for (const std::vector<uint8_t>& frame : rig.controller.frames)
            endpoint->input(frame.data(), frame.size());
        framesOut += rig.controller.frames.size();
        rig.controller.frames.clear();
        endpoint->flush();
        endpoint->tick(nowMs());
    }
    bool establish(uint16_t port)
    {
        endpoint->connect(stacktest::ip("127.0.0.1"), port, 40000);
        const uint64_t until = nowMs() + 5000;
        while (!endpoint->established() && nowMs() < until)
            pump();
        return endpoint->established();
    }

    bridgetest::BridgeRig rig;
    UserNet* net = nullptr;
    std::unique_ptr<TargetTcp> endpoint;
    uint64_t framesIn = 0, framesOut = 0, refused = 0;
};

void BM_TcpStreamThroughProxy(benchmark::State& state)
{
    const bool toHost = state.range(0) != 0;
    LoopbackServer server(!toHost);
    Link link(static_cast<int>(state.range(1)));
    if (server.port() == 0 || !link.establish(server.port())) {
        state.SkipWithError("the connection through the proxy was not established");
        return;
    }
    TargetTcp& ep = *link.endpoint;
    constexpr size_t chunk = 1 << 20;
    std::vector<uint8_t> data(chunk);
    for (size_t i = 0; i < chunk; ++i)
        data[i] = static_cast<uint8_t>(i * 13);
    if (toHost)
        ep.write(data.data(), data.size());
    const TargetTcp::Counters before = ep.counters();
    const uint64_t inBefore = link.framesIn, outBefore = link.framesOut, refusedBefore = link.refused;
    bool stalled = false;
    for (auto _ : state) {
        const uint64_t until = nowMs() + 10000;
        if (toHost) {
            // A streaming writer: one more chunk queued for every chunk
            // taken, never waiting for the queue to run dry.
            ep.write(data.data(), data.size());
            while (ep.unacknowledged() > chunk && !(stalled = nowMs() > until))
                link.pump();
        } else {
            const uint64_t goal = ep.receivedTotal() + chunk;
            while (ep.receivedTotal() < goal && !(stalled = nowMs() > until)) {
                link.pump();
                ep.consume(ep.received().size());
            }
        }
        if (stalled || ep.wasReset()) {
            state.SkipWithError("the stream stalled or was reset");
            break;
        }
    }
    const double mb = static_cast<double>(state.iterations()) * chunk / 1e6;
    // MB moved by every run of this process so far: a whole-process count
    // of system calls per thread (perf, strace) divides by it.
    static double movedInProcess = 0;
    movedInProcess += mb;
    state.counters["MB_moved_in_process"] = movedInProcess;
    const TargetTcp::Counters& after = ep.counters();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunk));
    state.counters["MB/s"] = benchmark::Counter(mb, benchmark::Counter::kIsRate);
    state.counters["frames_to_target/MB"] = static_cast<double>(link.framesOut - outBefore) / mb;
    state.counters["frames_from_target/MB"] = static_cast<double>(link.framesIn - inBefore) / mb;
    state.counters["data_segs/MB"] =
        static_cast<double>(toHost ? after.dataSegmentsOut - before.dataSegmentsOut
                                   : after.dataSegmentsIn - before.dataSegmentsIn) /
        mb;
    state.counters["largest_seg"] = after.largestSegmentIn;
    state.counters["ring_full/MB"] = static_cast<double>(link.refused - refusedBefore) / mb;
    state.counters["retransmits"] = static_cast<double>(after.retransmissions - before.retransmissions);
}
// Host to target, then target to host, each with offload 0, 1 and 4.
BENCHMARK(BM_TcpStreamThroughProxy)
    ->ArgNames({"to_host", "offload"})
    ->ArgsProduct({{0, 1}, {0, 1, 4}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Heap held per idle, established connection of the proxy.
void BM_TcpIdleConnectionMemory(benchmark::State& state)
{
    using namespace tcptest;
    constexpr int count = 200;
    double perConnection = 0;
    for (auto _ : state) {
        TcpRig rig;
        rig.world.tcpSockets.reserve(count + 1);
        rig.world.sent.reserve(16);
        rig.establish(); // warms the tables up
        const size_t heapBefore = mallinfo2().uordblks;
        for (int i = 0; i < count; ++i) {
            SegIn syn;
            syn.flags = S;
            syn.seq = 1000;
            syn.sport = static_cast<uint16_t>(5000 + i);
            syn.options = mssScale(1460, 0);
            rig.in(syn);
            FakeTcpSocket* socket = rig.socket();
            socket->state = tcp_connected;
            socket->receiver->on_connected();
            const std::vector<SegOut> synAck = rig.out();
            SegIn ack;
            ack.seq = 1001;
            ack.ack = synAck.at(0).seq + 1;
            ack.sport = syn.sport;
            rig.in(ack);
            rig.world.sent.clear();
        }
        const size_t heapAfter = mallinfo2().uordblks;
        if (rig.tcp().connections() != count + 1)
            state.SkipWithError("a connection was not established");
        perConnection = static_cast<double>(heapAfter - heapBefore) / count - sizeof(FakeTcpSocket) +
                        sizeof(zolvar_tcp_socket);
    }
    state.counters["heap_bytes/connection"] = perConnection;
    state.counters["connection_object_bytes"] = sizeof(Conn);
}
BENCHMARK(BM_TcpIdleConnectionMemory)->Iterations(3);

} // namespace
