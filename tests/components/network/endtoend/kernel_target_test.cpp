// The Linux kernel's own IP stack as the target (kernel_target.h): its
// TCP and UDP sockets reach services the case opens on the host side's
// loopback, through the controller's registers, the host bridge and the
// user-mode network, with the address of a lease. Each case runs in a
// bounded child in network namespaces of its own (own_namespace.h) and
// prints what it moved, and how fast.

#include "tests/components/network/endtoend/kernel_target.h"
#include "tests/components/network/endtoend/network_rig.h"
#include "tests/components/network/endtoend/own_namespace.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using endtoend::KernelTarget;
using endtoend::NetworkRig;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// How long a case gives its traffic in host time; it bounds a failing run.
const std::chrono::milliseconds kernelCaseBound{30000};
// Every blocking socket call of a case gives up after this long.
const int socketTimeoutSeconds = 30;

// The failed checks of a case, one a line, from any of its threads.
class Failures {
public:
    bool check(bool ok, const std::string& what)
    {
        if (!ok) {
            std::lock_guard<std::mutex> hold(lock_);
            text_ += what + "\n";
        }
        return ok;
    }
    std::string text() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return text_;
    }

private:
    mutable std::mutex lock_;
    std::string text_;
};

std::string failedBecause(const std::string& what) { return what + ": " + std::strerror(errno); }

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

sockaddr_in service(uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(KernelTarget::serviceAddress);
    a.sin_port = htons(port);
    return a;
}

void boundTheWaits(int fd)
{
    timeval limit{socketTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

uint16_t portOf(int fd)
{
    sockaddr_in a{};
    socklen_t size = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    return ntohs(a.sin_port);
}

// The byte at `offset` of stream `seed`.
uint8_t streamByte(uint64_t offset, uint8_t seed)
{
    return static_cast<uint8_t>(offset * 131u + seed + (offset >> 11));
}

Bytes streamBytes(uint64_t from, size_t count, uint8_t seed)
{
    Bytes b(count);
    for (size_t i = 0; i < count; ++i)
        b[i] = streamByte(from + i, seed);
    return b;
}

// FNV-1a, 64 bits.
struct StreamHash {
    void add(const uint8_t* data, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            value = (value ^ data[i]) * 0x100000001b3ull;
        length += n;
    }
    uint64_t value = 0xcbf29ce484222325ull;
    uint64_t length = 0;
};

StreamHash hashOfStream(uint64_t length, uint8_t seed)
{
    StreamHash h;
    for (uint64_t at = 0; at < length; at += 65536) {
        const Bytes chunk = streamBytes(at, static_cast<size_t>(std::min<uint64_t>(65536, length - at)), seed);
        h.add(chunk.data(), chunk.size());
    }
    return h;
}

// Writes `length` bytes of stream `seed` in writes of `piece` bytes.
bool sendBytes(int fd, uint64_t length, uint8_t seed, size_t piece = 65536)
{
    for (uint64_t at = 0; at < length;) {
        const Bytes chunk = streamBytes(at, static_cast<size_t>(std::min<uint64_t>(piece, length - at)), seed);
        size_t done = 0;
        while (done < chunk.size()) {
            const ssize_t n = ::send(fd, chunk.data() + done, chunk.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        at += chunk.size();
    }
    return true;
}

// The same, then ends the sending side.
bool sendStream(int fd, uint64_t length, uint8_t seed, size_t piece = 65536)
{
    return sendBytes(fd, length, seed, piece) && ::shutdown(fd, SHUT_WR) == 0;
}

// Reads to the end of the stream; false on an error or a time-out.
bool receiveStream(int fd, StreamHash& hash)
{
    std::vector<uint8_t> buffer(65536);
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n == 0)
            return true;
        if (n < 0)
            return false;
        hash.add(buffer.data(), static_cast<size_t>(n));
    }
}

// A datagram waiting on `fd`, or an empty answer.
Bytes datagramIfAny(int fd, sockaddr_in* from = nullptr)
{
    Bytes buffer(65536);
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&peer), &size);
    if (n <= 0)
        return Bytes();
    if (from != nullptr)
        *from = peer;
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

// A UDP service on the host side at the service address: it answers each
// datagram with its own bytes (after `delayMs`, when given), or only counts
// them; it notes the source port of each.
class UdpService {
public:
    explicit UdpService(bool answers, int delayMs = 0) : answers_(answers), delayMs_(delayMs)
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const sockaddr_in a = service(0);
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
        int size = 1 << 20;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        port_ = portOf(fd_);
        thread_ = std::thread([this] { serve(); });
    }
    ~UdpService()
    {
        const uint64_t one = 1;
        ssize_t ignored = ::write(stop_, &one, sizeof one);
        (void)ignored;
        thread_.join();
        ::close(fd_);
        ::close(stop_);
    }
    bool bound() const { return bound_; }
    uint16_t port() const { return port_; }
    size_t received() const { return received_.load(); }
    std::vector<uint16_t> sourcePorts() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return sourcePorts_;
    }

private:
    void serve()
    {
        Bytes buffer(65536);
        for (;;) {
            pollfd p[2] = {{fd_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(p, 2, -1) < 0 || (p[1].revents & POLLIN))
                return;
            sockaddr_in peer{};
            socklen_t size = sizeof peer;
            const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&peer), &size);
            if (n < 0)
                continue;
            {
                std::lock_guard<std::mutex> hold(lock_);
                sourcePorts_.push_back(ntohs(peer.sin_port));
            }
            ++received_;
            if (!answers_)
                continue;
            // A late answer is what a slow server gives: the pause is the
            // scenario, and the case's end cuts it short.
            pollfd stopped = {stop_, POLLIN, 0};
            if (delayMs_ > 0 && ::poll(&stopped, 1, delayMs_) != 0)
                return;
            ::sendto(fd_, buffer.data(), static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&peer), size);
        }
    }

    bool answers_;
    int delayMs_;
    int fd_ = -1;
    int stop_ = -1;
    bool bound_ = false;
    uint16_t port_ = 0;
    std::atomic<size_t> received_{0};
    mutable std::mutex lock_;
    std::vector<uint16_t> sourcePorts_;
    std::thread thread_;
};

// A TCP listener on the host side at the service address.
struct TcpListener {
    TcpListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in a = service(0);
        ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 256) == 0;
        port = portOf(fd);
    }
    ~TcpListener() { ::close(fd); }
    // The next connection, waiting at most the sockets' time-out; -1 for none.
    int accept() const
    {
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, socketTimeoutSeconds * 1000) != 1)
            return -1;
        const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0)
            boundTheWaits(c);
        return c;
    }
    int fd = -1;
    bool ok = false;
    uint16_t port = 0;
};

// A TCP connection of the target's to the service at `port`, with socket
// buffers of `buffers` bytes when given (the receive buffer sets the window
// in its SYN, and the network sizes its host socket's buffers by that); -1
// for none.
int connectFromTarget(const KernelTarget& target, uint16_t port, int buffers = 0)
{
    const int fd = target.socket(SOCK_STREAM);
    if (fd < 0)
        return -1;
    boundTheWaits(fd);
    if (buffers > 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffers, sizeof buffers);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffers, sizeof buffers);
    }
    const sockaddr_in a = service(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A UDP socket of the target's, connected to the service at `port`.
int udpFromTarget(const KernelTarget& target, uint16_t port)
{
    const int fd = target.socket(SOCK_DGRAM);
    const sockaddr_in a = service(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One datagram from the target and the service's echo back to it, the
// rig pumping meanwhile; answers the echo (empty when none came).
Bytes echoThroughTheNetwork(KernelTarget& target, int fd, const Bytes& data)
{
    if (::send(fd, data.data(), data.size(), 0) != static_cast<ssize_t>(data.size()))
        return Bytes();
    Bytes echo;
    target.pumpUntil([&] { return !(echo = datagramIfAny(fd)).empty(); }, kernelCaseBound);
    return echo;
}

using Scenario = std::function<void(KernelTarget&, NetworkRig&, Failures&)>;

// The scenario with the kernel's stack as the target of a rig whose
// lease gave it its address, while a UDP flow of the target's stands idle
// with its idle limit as a far deadline; answers the failures.
std::string withKernelTarget(const Scenario& scenario, const endtoend::PlatformOptions& options)
{
    KernelTarget target;
    if (!target.skipReason().empty())
        return endtoend::skipBecause(target.skipReason());
    if (!target.failure().empty())
        return target.failure() + "\n";
    Failures failures;
    {
        NetworkRig rig(options);
        if (!rig.bringUp())
            return "the rig got no lease or no answer to its ARP request\n";
        if (!target.attach(rig))
            return target.failure() + "\n";
        UdpService idleEcho(true);
        const int idle = udpFromTarget(target, idleEcho.port());
        const Bytes before = {'i', 'd', 'l', 'e'}, after = {'s', 't', 'i', 'l', 'l'};
        if (!failures.check(idleEcho.bound() && idle >= 0, failedBecause("cannot open the idle flow")) ||
            !failures.check(echoThroughTheNetwork(target, idle, before) == before, "the idle flow got no echo"))
            return failures.text();

        scenario(target, rig, failures);

        // The idle flow kept its host socket: its next datagram leaves from
        // the same host port.
        failures.check(echoThroughTheNetwork(target, idle, after) == after, "the idle flow got no second echo");
        const std::vector<uint16_t> ports = idleEcho.sourcePorts();
        failures.check(ports.size() == 2 && ports[0] == ports[1], "the idle flow was ended meanwhile");
        ::close(idle);

        const KernelTarget::Counters& c = target.counters();
        failures.check(c.resentEarly == 0, std::to_string(c.resentEarly) + " TCP segments came again within " +
                                               std::to_string(KernelTarget::earlyResend.count()) +
                                               " ms, the first: " + target.firstEarlyResend());
        std::printf("kernel target %s%s%s: %llu frames to the network (%llu fragments, %llu refused), %llu to the "
                    "target (%llu fragments, %llu TCP segments sent again)\n",
                    target.deviceName().c_str(), options.options.empty() ? "" : ", options ",
                    options.options.c_str(), static_cast<unsigned long long>(c.toNetwork),
                    static_cast<unsigned long long>(c.fragmentsToNetwork),
                    static_cast<unsigned long long>(c.refused), static_cast<unsigned long long>(c.toTarget),
                    static_cast<unsigned long long>(c.fragmentsToTarget), static_cast<unsigned long long>(c.resent));
    }
    return failures.text();
}

// A child's answer as the case's checks.
void expectNoFailures(const endtoend::NamespaceOutcome& outcome, const std::string& context = "")
{
    ASSERT_TRUE(outcome.ended) << outcome.text;
    if (outcome.skipped)
        GTEST_SKIP() << outcome.text;
    EXPECT_EQ(outcome.text, "") << context;
}

void runKernelCase(const Scenario& scenario, const endtoend::PlatformOptions& options)
{
    expectNoFailures(endtoend::runInOwnNetworkNamespace([&] { return withKernelTarget(scenario, options); }, 240),
                     options.options.empty() ? "" : "with the options " + options.options);
}

void runKernelCase(const Scenario& scenario, const std::string& networkOptions = "")
{
    endtoend::PlatformOptions options;
    options.options = networkOptions;
    runKernelCase(scenario, options);
}

// As a throughput tool measures: the target's stream to the host, then the
// host's back, on one connection. The target writes `piece` bytes at a
// time without delay, so that each segment it sends is pushed: without
// delayed acknowledgements the connection then has no deadline at all
// while the target sends.
void streamEachWay(KernelTarget& target, Failures& failures, size_t piece)
{
    const uint64_t length = 16u << 20;
    TcpListener listener;
    if (!failures.check(listener.ok, failedBecause("cannot open the host side's listener")))
        return;
    std::atomic<int> ended{0};
    StreamHash atHost, atTarget;
    bool hostOk = false, targetOk = false;
    Clock::time_point start, atHostEnd, atTargetEnd;
    std::thread host([&] {
        const int c = listener.accept();
        if (c >= 0) {
            hostOk = receiveStream(c, atHost);
            atHostEnd = Clock::now();
            hostOk = sendStream(c, length, 7) && hostOk;
            ::close(c);
        }
        ++ended;
    });
    std::thread client([&] {
        const int c = connectFromTarget(target, listener.port);
        if (c >= 0) {
            const int on = 1;
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            start = Clock::now();
            targetOk = sendStream(c, length, 9, piece) && receiveStream(c, atTarget);
            atTargetEnd = Clock::now();
            ::close(c);
        }
        ++ended;
    });
    target.pumpUntil([&] { return ended == 2; }, kernelCaseBound);
    // A case that failed ends its threads through their time-outs.
    target.pumpUntil([&] { return ended == 2; }, std::chrono::seconds(socketTimeoutSeconds * 3));
    host.join();
    client.join();
    failures.check(hostOk, "the host side's stream failed");
    failures.check(targetOk, "the target's stream failed (connect, send or receive)");
    const StreamHash fromTarget = hashOfStream(length, 9), fromHost = hashOfStream(length, 7);
    failures.check(atHost.length == length && atHost.value == fromTarget.value,
                   "the host received " + std::to_string(atHost.length) + " bytes, not the target's stream");
    failures.check(atTarget.length == length && atTarget.value == fromHost.value,
                   "the target received " + std::to_string(atTarget.length) + " bytes, not the host's stream");
    if (hostOk && targetOk) {
        const double up = std::chrono::duration<double>(atHostEnd - start).count();
        const double down = std::chrono::duration<double>(atTargetEnd - atHostEnd).count();
        std::printf("kernel target: TCP %llu MiB from the target in %.2f s (%.1f MiB/s), %llu MiB to it in "
                    "%.2f s (%.1f MiB/s)\n",
                    static_cast<unsigned long long>(length >> 20), up, (length >> 20) / up,
                    static_cast<unsigned long long>(length >> 20), down, (length >> 20) / down);
    }
}

TEST(NetworkKernelTarget, TcpStreamsEachWayEqualByHash)
{
    struct Run {
        const char* options;
        size_t piece;
    };
    for (const Run run : {Run{"", 65536}, Run{"tcp.dack=off", 1460}}) {
        runKernelCase([&](KernelTarget& target, NetworkRig&, Failures& failures) {
            streamEachWay(target, failures, run.piece);
        }, run.options);
    }
}

TEST(NetworkKernelTarget, AUdpAnswerSecondsLateArrivesWhileFramesKeepFlowing)
{
    runKernelCase([](KernelTarget& target, NetworkRig&, Failures& failures) {
        const int lateMs = 3000;
        UdpService late(true, lateMs);
        UdpService sink(false);
        if (!failures.check(late.bound() && sink.bound(), failedBecause("cannot open the host side's services")))
            return;
        const int asking = udpFromTarget(target, late.port());
        const int chatter = udpFromTarget(target, sink.port());
        if (!failures.check(asking >= 0 && chatter >= 0, failedBecause("cannot open the target's sockets")))
            return;
        const Bytes question = {'w', 'h', 'e', 'n', '?'};
        const Clock::time_point asked = Clock::now();
        failures.check(::send(asking, question.data(), question.size(), 0) == 5, "the question was not sent");

        // Meanwhile the target sends bursts of datagrams on another flow,
        // one burst each time a millisecond passes without the answer.
        std::atomic<bool> answered{false};
        std::atomic<size_t> sent{0};
        Bytes answer;
        double answerAfter = 0;
        std::thread talker([&] {
            const Clock::time_point end = Clock::now() + kernelCaseBound;
            while (Clock::now() < end) {
                pollfd p = {asking, POLLIN, 0};
                if (::poll(&p, 1, 1) == 1) {
                    answer = datagramIfAny(asking);
                    answerAfter = secondsSince(asked);
                    break;
                }
                for (int i = 0; i < 32; ++i)
                    sent += ::send(chatter, "chatter", 7, 0) == 7 ? 1 : 0;
            }
            answered = true;
        });
        target.pumpUntil([&] { return answered.load(); }, kernelCaseBound + std::chrono::seconds(5));
        talker.join();
        failures.check(answer == question, "the late answer never reached the target");
        failures.check(answer.empty() || answerAfter * 1000 >= lateMs, "the answer came before the server gave it");
        failures.check(sink.received() > 0, "no datagram of the other flow reached the host");
        std::printf("kernel target: the answer %d ms late arrived after %.2f s; %zu datagrams sent "
                    "meanwhile, %zu received by the host\n",
                    lateMs, answerAfter, sent.load(), sink.received());
        ::close(asking);
        ::close(chatter);
    });
}

TEST(NetworkKernelTarget, FragmentedDatagramsGoEachWayWhole)
{
    runKernelCase([](KernelTarget& target, NetworkRig&, Failures& failures) {
        UdpService echo(true);
        if (!failures.check(echo.bound(), failedBecause("cannot open the host side's echo")))
            return;
        const int fd = udpFromTarget(target, echo.port());
        if (!failures.check(fd >= 0, failedBecause("cannot open the target's socket")))
            return;
        int size = 1 << 20;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        // The flow first, so that its idle limit stands as a deadline while
        // the fragments come.
        const Bytes first = {'f', 'l', 'o', 'w'};
        if (!failures.check(echoThroughTheNetwork(target, fd, first) == first, "the first datagram got no echo"))
            return;
        const Clock::time_point start = Clock::now();
        for (size_t length : {1473u, 4000u, 20000u, 65507u}) {
            const uint64_t fragmentsBefore = target.counters().fragmentsToTarget;
            const Bytes data = streamBytes(length, length, 3);
            const Bytes echoed = echoThroughTheNetwork(target, fd, data);
            failures.check(echoed == data, "a datagram of " + std::to_string(length) + " bytes came back as " +
                                               std::to_string(echoed.size()) + " other bytes");
            failures.check(target.counters().fragmentsToTarget > fragmentsBefore,
                           "the echo of " + std::to_string(length) + " bytes reached the target unfragmented");
        }
        failures.check(target.counters().fragmentsToNetwork > 0, "the target sent no fragment");
        std::printf("kernel target: datagrams of 1473, 4000, 20000 and 65507 bytes each way in fragments, %.2f s\n",
                    secondsSince(start));
        ::close(fd);
    });
}

// Each connection closed both ways holds its slot for the close timer's
// two minutes: the second run makes more of them than the network's table
// holds (256), and the oldest give their slots up to new ones.
TEST(NetworkKernelTarget, ManyShortConnections)
{
    struct Run {
        int clients, each;
    };
    for (const Run run : {Run{20, 10}, Run{20, 30}}) {
        runKernelCase([&](KernelTarget& target, NetworkRig&, Failures& failures) {
            const int clients = run.clients, each = run.each;
            TcpListener listener;
            if (!failures.check(listener.ok, failedBecause("cannot open the host side's listener")))
                return;
            // The service answers each request with its bytes reversed, then
            // closes.
            std::atomic<int> served{0};
            std::thread server([&] {
                for (int i = 0; i < clients * each; ++i) {
                    const int c = listener.accept();
                    if (c < 0)
                        return;
                    Bytes request, buffer(4096);
                    ssize_t n;
                    while ((n = ::recv(c, buffer.data(), buffer.size(), 0)) > 0)
                        request.insert(request.end(), buffer.begin(), buffer.begin() + n);
                    const Bytes reply(request.rbegin(), request.rend());
                    if (n == 0 &&
                        ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(reply.size()))
                        ++served;
                    ::close(c);
                }
            });
            std::atomic<int> ended{0}, answered{0};
            const Clock::time_point start = Clock::now();
            std::vector<std::thread> threads;
            for (int t = 0; t < clients; ++t) {
                threads.emplace_back([&, t] {
                    for (int i = 0; i < each; ++i) {
                        const Bytes request = streamBytes(static_cast<uint64_t>(t * each + i) * 977u, 300 + 7 * i,
                                                          static_cast<uint8_t>(t));
                        const int c = connectFromTarget(target, listener.port);
                        if (!failures.check(c >= 0, failedBecause("connection " + std::to_string(t * each + i) +
                                                                  " was not made")))
                            continue;
                        Bytes reply, buffer(4096);
                        ssize_t n = -1;
                        if (::send(c, request.data(), request.size(), MSG_NOSIGNAL) ==
                                static_cast<ssize_t>(request.size()) &&
                            ::shutdown(c, SHUT_WR) == 0) {
                            while ((n = ::recv(c, buffer.data(), buffer.size(), 0)) > 0)
                                reply.insert(reply.end(), buffer.begin(), buffer.begin() + n);
                        }
                        if (failures.check(n == 0 && reply == Bytes(request.rbegin(), request.rend()),
                                           failedBecause("connection " + std::to_string(t * each + i) +
                                                         " got no whole answer")))
                            ++answered;
                        ::close(c);
                    }
                    ++ended;
                });
            }
            target.pumpUntil([&] { return ended == clients; }, kernelCaseBound);
            target.pumpUntil([&] { return ended == clients; }, std::chrono::seconds(socketTimeoutSeconds * 3));
            for (std::thread& t : threads)
                t.join();
            const double seconds = secondsSince(start);
            target.pumpUntil([&] { return served == clients * each; }, std::chrono::seconds(socketTimeoutSeconds));
            server.join();
            failures.check(answered == clients * each, std::to_string(answered.load()) + " of " +
                                                           std::to_string(clients * each) + " connections answered");
            std::printf("kernel target: %d short connections, %d at a time, in %.2f s\n", clients * each, clients,
                        seconds);
        });
    }
}

// ---- Data on the target's SYN ----

// Whether an ethernet frame holds a TCP SYN that carries data.
bool isSynWithData(const uint8_t* f, size_t length)
{
    if (length < 54 || f[12] != 0x08 || f[13] != 0x00 || f[23] != 6)
        return false;
    const size_t ipLength = (f[14] & 0x0Fu) * 4u;
    const size_t total = static_cast<size_t>(f[16] << 8 | f[17]);
    const size_t tcp = 14 + ipLength;
    if (tcp + 20 > length || total < ipLength + 20)
        return false;
    const size_t headerLength = (f[tcp + 12] >> 4) * 4u;
    return (f[tcp + 13] & 0x02) != 0 && total > ipLength + headerLength;
}

// With Fast Open on in the target's namespace and no cookie wanted
// (tcp_fastopen=5), the target's SYN carries its first bytes: the host
// reads them once and in order, before those that follow, and the
// connection ends cleanly both ways.
TEST(NetworkKernelTarget, DataOnTheTargetsSynReachesTheHostInOrder)
{
    runKernelCase([](KernelTarget& target, NetworkRig&, Failures& failures) {
        if (!target.setSysctl("net/ipv4/tcp_fastopen", "5")) {
            // A kernel without Fast Open, or a namespace whose setting
            // cannot be changed: nothing to try here. The case's first
            // word, so the whole case counts as skipped.
            failures.check(false, endtoend::skipBecause(failedBecause("cannot turn Fast Open on in the target")));
            return;
        }
        TcpListener listener;
        if (!failures.check(listener.ok, failedBecause("cannot open the host side's listener")))
            return;
        size_t synsWithData = 0;
        target.seenFromTarget = [&](const uint8_t* frame, size_t length) {
            synsWithData += isSynWithData(frame, length) ? 1 : 0;
        };
        const Bytes first = {'A', 'B', 'C', 'D'}, rest = {'E', 'F', 'G', 'H'};
        Bytes atHost;
        bool hostEnded = false;
        std::string clientFailure;
        std::atomic<int> ended{0};
        std::thread host([&] {
            const int c = listener.accept();
            if (c >= 0) {
                Bytes buffer(4096);
                ssize_t n;
                while ((n = ::recv(c, buffer.data(), buffer.size(), 0)) > 0)
                    atHost.insert(atHost.end(), buffer.begin(), buffer.begin() + n);
                hostEnded = n == 0;
                ::close(c);
            }
            ++ended;
        });
        std::thread client([&] {
            const int c = target.socket(SOCK_STREAM);
            if (c < 0) {
                clientFailure = failedBecause("cannot open the target's socket");
            } else {
                boundTheWaits(c);
                const sockaddr_in a = service(listener.port);
                uint8_t byte = 0;
                if (::sendto(c, first.data(), first.size(), MSG_FASTOPEN | MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&a), sizeof a) != static_cast<ssize_t>(first.size()))
                    clientFailure = failedBecause("the target's SYN with data was not sent");
                else if (::send(c, rest.data(), rest.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(rest.size()) ||
                         ::shutdown(c, SHUT_WR) != 0)
                    clientFailure = failedBecause("the target's next bytes were not sent");
                else if (::recv(c, &byte, 1, 0) != 0)
                    clientFailure = failedBecause("the target's connection did not end cleanly");
                ::close(c);
            }
            ++ended;
        });
        target.pumpUntil([&] { return ended == 2; }, kernelCaseBound);
        target.pumpUntil([&] { return ended == 2; }, std::chrono::seconds(socketTimeoutSeconds * 3));
        host.join();
        client.join();
        target.seenFromTarget = nullptr;
        failures.check(synsWithData > 0, "no SYN of the target carried data: Fast Open was not used");
        failures.check(clientFailure.empty(), clientFailure);
        failures.check(hostEnded, "the host's connection did not end cleanly");
        Bytes whole = first;
        whole.insert(whole.end(), rest.begin(), rest.end());
        failures.check(atHost == whole, "the host read \"" + std::string(atHost.begin(), atHost.end()) +
                                            "\", not \"ABCDEFGH\"");
        std::printf("kernel target: %zu SYN with data, the host read \"%s\"\n", synsWithData,
                    std::string(atHost.begin(), atHost.end()).c_str());
    });
}

// ---- How a stream ends, through the network and on a veth pair ----

// How one side's stream ended: its peer's FIN, a reset, or nothing within
// the sockets' time-out.
enum class StreamEnd { none, end, reset, timedOut, other };

const char* streamEndText(StreamEnd e)
{
    switch (e) {
    case StreamEnd::none:
        return "nothing";
    case StreamEnd::end:
        return "a clean end";
    case StreamEnd::reset:
        return "a reset";
    case StreamEnd::timedOut:
        return "nothing within the time-out";
    default:
        return "another error";
    }
}

// The end a failed or empty recv or send stands for (errno read at once).
StreamEnd streamEndOf(ssize_t result)
{
    if (result == 0)
        return StreamEnd::end;
    if (errno == ECONNRESET || errno == EPIPE)
        return StreamEnd::reset;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return StreamEnd::timedOut;
    return StreamEnd::other;
}

// A close that resets the peer, whatever is buffered.
void closeWithReset(int fd)
{
    const linger abortive{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(fd);
}

// The port the target's servers listen on, and the host's forward to it
// through the user-mode network (a veth pair reaches it at the target's
// own address).
const uint16_t targetServerPort = 7000;
const uint16_t forwardPort = 17000;

struct StreamEndCase {
    const char* name;
    bool targetConnects; // the target's client to a host server, else a host client through the forward
    uint64_t length;     // the client's stream
    enum Client { sendsShutsAndReads, sendsThenResets, sendsAndReads } client;
    enum Server { readsToTheEnd, readsAllThenResets, readsPartThenCloses, readsPartWaitsThenCloses } server;
    uint64_t serverPart;  // what the server reads before it closes with the rest unread
    StreamEnd serverSees; // how the server's reading ends (readsToTheEnd only)
    StreamEnd clientSees; // how the client's stream ends (none: it reset)
};

const StreamEndCase streamEndCases[] = {
    {"the target resets its upload", true, 1000000, StreamEndCase::sendsThenResets, StreamEndCase::readsToTheEnd,
     0, StreamEnd::reset, StreamEnd::none},
    {"the target's server resets after reading all", false, 1000000, StreamEndCase::sendsAndReads,
     StreamEndCase::readsAllThenResets, 0, StreamEnd::none, StreamEnd::reset},
    // The target has sent everything, FIN too, and waits: nothing of its
    // own would ever show it the host's reset.
    {"the host's server closes with data unread after all arrived", true, 200000,
     StreamEndCase::sendsShutsAndReads, StreamEndCase::readsPartWaitsThenCloses, 50000, StreamEnd::none,
     StreamEnd::reset},
    {"the host's server closes with data unread mid-stream", true, 4u << 20, StreamEndCase::sendsShutsAndReads,
     StreamEndCase::readsPartThenCloses, 100000, StreamEnd::none, StreamEnd::reset},
    {"the target's upload ends cleanly", true, 1000000, StreamEndCase::sendsShutsAndReads,
     StreamEndCase::readsToTheEnd, 0, StreamEnd::end, StreamEnd::end},
    {"the host's upload ends cleanly", false, 1000000, StreamEndCase::sendsShutsAndReads,
     StreamEndCase::readsToTheEnd, 0, StreamEnd::end, StreamEnd::end},
};

// What a side did and saw; each written by its own thread only.
struct SideOutcome {
    StreamEnd seen = StreamEnd::none;
    uint64_t bytes = 0;    // received (server) or sent (client)
    bool inOrder = true;   // every byte received was the stream's own
    std::string failure;   // a set-up step that failed
    Clock::time_point acted{}; // the reset or close that ends the case
    Clock::time_point saw{};   // when the end was seen
};

const uint8_t resetCaseSeed = 5;

void runServerSide(const StreamEndCase& k, int c, SideOutcome& out)
{
    std::vector<uint8_t> buffer(65536);
    const uint64_t wanted = k.server == StreamEndCase::readsToTheEnd        ? UINT64_MAX
                            : k.server == StreamEndCase::readsAllThenResets ? k.length
                                                                            : k.serverPart;
    while (out.bytes < wanted) {
        const size_t room = static_cast<size_t>(std::min<uint64_t>(buffer.size(), wanted - out.bytes));
        const ssize_t n = ::recv(c, buffer.data(), room, 0);
        if (n <= 0) {
            out.seen = streamEndOf(n);
            out.saw = Clock::now();
            break;
        }
        for (ssize_t i = 0; i < n; ++i)
            out.inOrder = out.inOrder && buffer[static_cast<size_t>(i)] == streamByte(out.bytes + i, resetCaseSeed);
        out.bytes += static_cast<uint64_t>(n);
    }
    if (k.server == StreamEndCase::readsPartWaitsThenCloses) {
        // Until the rest of the stream waits unread here.
        const Clock::time_point end = Clock::now() + std::chrono::seconds(socketTimeoutSeconds);
        int queued = 0;
        while (Clock::now() < end && ::ioctl(c, FIONREAD, &queued) == 0 &&
               static_cast<uint64_t>(queued) < k.length - k.serverPart)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (static_cast<uint64_t>(queued) < k.length - k.serverPart)
            out.failure = "only " + std::to_string(queued) + " bytes of the rest reached the server";
    }
    out.acted = Clock::now();
    if (k.server == StreamEndCase::readsAllThenResets)
        closeWithReset(c);
    else
        ::close(c);
}

void runClientSide(const StreamEndCase& k, int c, SideOutcome& out)
{
    for (uint64_t at = 0; at < k.length;) {
        const Bytes chunk = streamBytes(at, static_cast<size_t>(std::min<uint64_t>(65536, k.length - at)),
                                        resetCaseSeed);
        const ssize_t n = ::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            out.seen = streamEndOf(n < 0 ? n : -1);
            out.saw = Clock::now();
            ::close(c);
            return;
        }
        at += static_cast<uint64_t>(n);
        out.bytes = at;
    }
    if (k.client == StreamEndCase::sendsThenResets) {
        out.acted = Clock::now();
        closeWithReset(c);
        return;
    }
    if (k.client == StreamEndCase::sendsShutsAndReads)
        ::shutdown(c, SHUT_WR);
    uint8_t byte = 0;
    const ssize_t n = ::recv(c, &byte, 1, 0);
    out.seen = n > 0 ? StreamEnd::other : streamEndOf(n);
    out.saw = Clock::now();
    ::close(c);
}

// One case: the client and the server each on a thread of its own, while
// `wait` (the rig's pump, or a plain wait on a veth pair) runs until both
// ended; the failures go to `failures`.
void runStreamEndCase(const StreamEndCase& k, KernelTarget& target, Failures& failures)
{
    TcpListener hostListener;
    int targetListener = -1;
    if (!k.targetConnects) {
        targetListener = target.socket(SOCK_STREAM);
        const int on = 1;
        ::setsockopt(targetListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(targetServerPort);
        if (!failures.check(targetListener >= 0 &&
                                ::bind(targetListener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                                ::listen(targetListener, 4) == 0,
                            failedBecause("cannot open the target's listener")))
            return;
    } else {
        // Room for the whole stream of the waiting case, unread.
        const int size = 1 << 20;
        ::setsockopt(hostListener.fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        if (!failures.check(hostListener.ok, failedBecause("cannot open the host side's listener")))
            return;
    }
    SideOutcome server, client;
    std::atomic<int> ended{0};
    std::thread serverThread([&] {
        int c = -1;
        if (k.targetConnects) {
            c = hostListener.accept();
        } else {
            pollfd p = {targetListener, POLLIN, 0};
            if (::poll(&p, 1, socketTimeoutSeconds * 1000) == 1)
                c = ::accept4(targetListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0)
                boundTheWaits(c);
        }
        if (c < 0)
            server.failure = failedBecause("the server got no connection");
        else
            runServerSide(k, c, server);
        ++ended;
    });
    std::thread clientThread([&] {
        int c = -1;
        if (k.targetConnects) {
            c = connectFromTarget(target, hostListener.port);
        } else {
            c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            boundTheWaits(c);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            const bool veth = target.link() == KernelTarget::Link::vethPair;
            a.sin_addr.s_addr = htonl(veth ? KernelTarget::vethTargetAddress : INADDR_LOOPBACK);
            a.sin_port = htons(veth ? targetServerPort : forwardPort);
            if (::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::close(c);
                c = -1;
            }
        }
        if (c < 0)
            client.failure = failedBecause("the client could not connect");
        else
            runClientSide(k, c, client);
        ++ended;
    });
    target.pumpUntil([&] { return ended == 2; }, kernelCaseBound);
    // A case that failed ends its threads through their time-outs.
    target.pumpUntil([&] { return ended == 2; }, std::chrono::seconds(socketTimeoutSeconds * 3));
    serverThread.join();
    clientThread.join();
    if (targetListener >= 0)
        ::close(targetListener);

    const std::string link = target.link() == KernelTarget::Link::vethPair ? "veth pair" : "user-mode network";
    const std::string where = std::string(k.name) + " (" + link + ")";
    failures.check(server.failure.empty(), where + ": " + server.failure);
    failures.check(client.failure.empty(), where + ": " + client.failure);
    failures.check(server.inOrder, where + ": the server received bytes that are not the stream's");
    if (k.serverSees != StreamEnd::none)
        failures.check(server.seen == k.serverSees, where + ": the server saw " + streamEndText(server.seen) +
                                                        " after " + std::to_string(server.bytes) +
                                                        " bytes, not " + streamEndText(k.serverSees));
    failures.check(client.seen == k.clientSees, where + ": the client saw " + streamEndText(client.seen) +
                                                    " after sending " + std::to_string(client.bytes) +
                                                    " bytes, not " + streamEndText(k.clientSees));
    // What the server received is all the client sent wherever both
    // ended cleanly or the server reset after reading it all.
    const bool whole = k.server == StreamEndCase::readsAllThenResets ||
                       (k.serverSees == StreamEnd::end && k.clientSees == StreamEnd::end);
    if (whole)
        failures.check(server.bytes == k.length, where + ": the server received " + std::to_string(server.bytes) +
                                                     " of " + std::to_string(k.length) + " bytes");
    const Clock::time_point acted = client.acted != Clock::time_point{} ? client.acted : server.acted;
    const Clock::time_point saw = client.acted != Clock::time_point{} ? server.saw : client.saw;
    std::printf("%s: the server read %llu bytes and saw %s; the client sent %llu and saw %s; the other end saw "
                "it %.3f s after the close or reset\n",
                where.c_str(), static_cast<unsigned long long>(server.bytes), streamEndText(server.seen),
                static_cast<unsigned long long>(client.bytes), streamEndText(client.seen),
                acted != Clock::time_point{} && saw != Clock::time_point{}
                    ? std::chrono::duration<double>(saw - acted).count()
                    : -1.0);
}

// The same case on a veth pair between the host side and the target, in
// namespaces of the child's own.
void runOnAVethPair(const std::function<void(KernelTarget&, Failures&)>& scenario)
{
    expectNoFailures(endtoend::runInOwnNetworkNamespace(
        [&] {
            KernelTarget target(KernelTarget::Link::vethPair);
            if (!target.skipReason().empty())
                return endtoend::skipBecause(target.skipReason());
            if (!target.failure().empty())
                return target.failure() + "\n";
            Failures failures;
            scenario(target, failures);
            return failures.text();
        },
        240));
}

// A reset from either end reaches the other as a reset, within seconds,
// also when the side it reaches has nothing more to send and only waits;
// a clean close reaches it as a clean close with every byte before it.
// Each case runs through the user-mode network and, as the yardstick, on a
// veth pair.
TEST(NetworkKernelTarget, ResetsAndCleanClosesReachTheOtherEndAsOnAVethPair)
{
    for (const StreamEndCase& k : streamEndCases) {
        SCOPED_TRACE(k.name);
        runOnAVethPair([&](KernelTarget& target, Failures& failures) { runStreamEndCase(k, target, failures); });
        endtoend::PlatformOptions options;
        options.ports = "127.0.0.1:" + std::to_string(forwardPort) + "=" + std::to_string(targetServerPort);
        runKernelCase([&](KernelTarget& target, NetworkRig&,
                          Failures& failures) { runStreamEndCase(k, target, failures); },
                      options);
    }
}

// ---- Keepalive on an idle connection ----

// The target turns keepalive on (probes after 1 s of quiet, given up after
// 2 unanswered ones 1 s apart) for a connection that then stands idle for
// 8 s, well past the 3 s in which a peer that never answers is given up:
// each probe is answered, so the connection stays open and a byte still
// crosses each way after the quiet.
void idleWithKeepalive(KernelTarget& target, Failures& failures)
{
    const int keepIdle = 1, keepInterval = 1, keepCount = 2;
    const std::chrono::seconds quiet(8);
    TcpListener listener;
    if (!failures.check(listener.ok, failedBecause("cannot open the host side's listener")))
        return;
    std::atomic<int> phase{0}; // 1: the quiet began, 2: it ended, 3: all done
    std::string failure;
    std::thread sides([&] {
        const int c = connectFromTarget(target, listener.port);
        const int h = c >= 0 ? listener.accept() : -1;
        const int on = 1;
        if (c < 0 || h < 0) {
            failure = failedBecause("no connection from the target");
        } else if (::setsockopt(c, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0 ||
                   ::setsockopt(c, IPPROTO_TCP, TCP_KEEPIDLE, &keepIdle, sizeof keepIdle) != 0 ||
                   ::setsockopt(c, IPPROTO_TCP, TCP_KEEPINTVL, &keepInterval, sizeof keepInterval) != 0 ||
                   ::setsockopt(c, IPPROTO_TCP, TCP_KEEPCNT, &keepCount, sizeof keepCount) != 0) {
            failure = failedBecause("cannot turn keepalive on");
        } else {
            phase = 1;
            std::this_thread::sleep_for(quiet);
            phase = 2;
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(c, SOL_SOCKET, SO_ERROR, &error, &size);
            char k = 0, back = 0;
            if (error != 0)
                failure = std::string("the target's connection ended in the quiet: ") + std::strerror(error);
            else if (::send(c, "k", 1, MSG_NOSIGNAL) != 1 || ::recv(h, &k, 1, 0) != 1 || k != 'k')
                failure = failedBecause("the target's byte did not reach the host after the quiet");
            else if (::send(h, "h", 1, MSG_NOSIGNAL) != 1 || ::recv(c, &back, 1, 0) != 1 || back != 'h')
                failure = failedBecause("the host's byte did not reach the target after the quiet");
        }
        if (c >= 0)
            ::close(c);
        if (h >= 0)
            ::close(h);
        phase = 3;
    });
    const std::chrono::milliseconds bound = kernelCaseBound + std::chrono::seconds(socketTimeoutSeconds * 3);
    target.pumpUntil([&] { return phase >= 1; }, bound);
    const uint64_t before = target.counters().toNetwork;
    target.pumpUntil([&] { return phase >= 2; }, bound);
    const uint64_t probes = target.counters().toNetwork - before;
    target.pumpUntil([&] { return phase == 3; }, bound);
    sides.join();
    const std::string link = target.link() == KernelTarget::Link::vethPair ? "veth pair" : "user-mode network";
    failures.check(failure.empty(), link + ": " + failure);
    // The quiet was one: nothing but the probes (and perhaps a neighbour's
    // question) left the target, and probes did.
    if (target.link() == KernelTarget::Link::userNetwork)
        failures.check(probes >= 3, link + ": only " + std::to_string(probes) + " frames left the target in the quiet");
    std::printf("%s: keepalive on, %lld s quiet, %llu frames from the target meanwhile, then a byte each way: %s\n",
                link.c_str(), static_cast<long long>(quiet.count()), static_cast<unsigned long long>(probes),
                failure.empty() ? "crossed" : failure.c_str());
}

TEST(NetworkKernelTarget, AnIdleConnectionWithKeepaliveStaysOpenAsOnAVethPair)
{
    runOnAVethPair([](KernelTarget& target, Failures& failures) { idleWithKeepalive(target, failures); });
    runKernelCase([](KernelTarget& target, NetworkRig&, Failures& failures) { idleWithKeepalive(target, failures); });
}

// ---- A window update lost ----

// The window field of a TCP segment in an ethernet frame; false for any
// other frame.
bool tcpWindowOf(const uint8_t* f, size_t length, uint16_t& window)
{
    if (length < 34 || f[12] != 0x08 || f[13] != 0x00 || f[23] != 6)
        return false;
    const size_t tcp = 14 + (f[14] & 0x0Fu) * 4u;
    if (tcp + 20 > length)
        return false;
    window = static_cast<uint16_t>(f[tcp + 14] << 8 | f[tcp + 15]);
    return true;
}

// The target uploads to a host reader that pauses until the network's
// window towards the target has closed, then reads on; every segment to
// the target is lost for the half second after that window opens again,
// the window update with them. The target then learns of the open window
// only from the answer to a zero-window probe of its own, and the stream
// ends whole.
TEST(NetworkKernelTarget, AnUploadGoesOnAfterTheWindowUpdateIsLost)
{
    runKernelCase([](KernelTarget& target, NetworkRig&, Failures& failures) {
        const uint64_t length = 4u << 20;
        const std::chrono::milliseconds pause(1000), loss(500);
        TcpListener listener;
        // The host's buffers fill soon, and then the network's.
        const int small = 8192;
        ::setsockopt(listener.fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        if (!failures.check(listener.ok, failedBecause("cannot open the host side's listener")))
            return;
        std::atomic<bool> closed{false};
        bool opened = false;
        Clock::time_point lostUntil{};
        target.loseToTarget = [&](const uint8_t* frame, size_t size) {
            uint16_t window = 0;
            if (!tcpWindowOf(frame, size, window))
                return false;
            if (!closed) {
                closed = window == 0;
            } else if (!opened && window != 0) {
                opened = true;
                lostUntil = Clock::now() + loss;
            }
            return opened && Clock::now() < lostUntil;
        };
        std::atomic<int> ended{0};
        StreamHash atHost;
        bool hostOk = false, targetOk = false;
        std::thread host([&] {
            const int c = listener.accept();
            if (c >= 0) {
                const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(socketTimeoutSeconds);
                while (!closed && Clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::this_thread::sleep_for(pause);
                hostOk = receiveStream(c, atHost);
                ::close(c);
            }
            ++ended;
        });
        std::thread client([&] {
            // Buffers far smaller than the stream, here and in the
            // network's host socket: most of it waits at the target.
            const int c = connectFromTarget(target, listener.port, 65536);
            if (c >= 0) {
                targetOk = sendStream(c, length, 3);
                ::close(c);
            }
            ++ended;
        });
        target.pumpUntil([&] { return ended == 2; }, kernelCaseBound + std::chrono::seconds(socketTimeoutSeconds * 3));
        host.join();
        client.join();
        target.loseToTarget = nullptr;
        failures.check(closed && opened, "the window did not close and open again");
        failures.check(target.counters().lostToTarget > 0, "no frame to the target was lost");
        failures.check(targetOk, "the target's upload failed");
        failures.check(hostOk, "the host's reading failed");
        const StreamHash sent = hashOfStream(length, 3);
        failures.check(atHost.length == length && atHost.value == sent.value,
                       "the host received " + std::to_string(atHost.length) + " bytes, not the target's stream");
        std::printf("a window update lost: %llu frames to the target lost, %llu bytes arrived\n",
                    static_cast<unsigned long long>(target.counters().lostToTarget),
                    static_cast<unsigned long long>(atHost.length));
    });
}

// ---- A host port used again ----

// The flags of a TCP segment in an ethernet frame; false for any other frame.
bool tcpFlagsOf(const uint8_t* f, size_t length, uint8_t& flags)
{
    if (length < 34 || f[12] != 0x08 || f[13] != 0x00 || f[23] != 6)
        return false;
    const size_t tcp = 14 + (f[14] & 0x0Fu) * 4u;
    if (tcp + 20 > length)
        return false;
    flags = f[tcp + 13];
    return true;
}

// A server of the target's that closes first, as an HTTP server does: the
// target holds each of its connections in TIME_WAIT for a minute. A host
// client connects through the forward twice from the same local port; the
// second connection meets that TIME_WAIT, and opens and answers within
// the bound as on a veth pair, its bytes exactly the server's. The
// TIME_WAIT takes our new SYN at once when it lies above the old
// connection's numbers, which the clock moves 15,625,000 a second from the
// first SYN to the second; an upload that outran it meanwhile is answered
// with the old acknowledgement, which is reset. A target with tcp_rfc1337
// set ignores that reset and holds the TIME_WAIT to its end: there the
// clock must outrun the upload, as the gap alone does in those rows, 2 s
// (31 M numbers) or 100 ms (1.6 M, past 1 MiB), whatever the link's speed.
struct PortAgainCase {
    const char* name;
    uint64_t firstRequest;         // what the first connection sends before the server answers
    std::chrono::milliseconds gap; // from the first connection's TIME_WAIT to the second's connect
    bool ignoresResetsInTimeWait;  // the target's tcp_rfc1337
    // Whether a reset may go to the target's TIME_WAIT (user-mode network
    // only; none may where the gap alone outruns the upload). The network
    // carries an upload at about the clock's pace (9 to 18 MB a second
    // measured), so after 8 MiB and 20 ms it goes either way.
    bool mayResetTheWait;
};

const PortAgainCase portAgainCases[] = {
    {"a short request first", 300, std::chrono::milliseconds(20), false, false},
    {"an upload of 8 MiB first", 8u << 20, std::chrono::milliseconds(20), false, true},
    {"an upload of 1 MiB first, 100 ms apart, resets ignored", 1u << 20, std::chrono::milliseconds(100), true, false},
    {"an upload of 1 MiB first, 2 s apart, resets ignored", 1u << 20, std::chrono::milliseconds(2000), true, false},
    {"an upload of 8 MiB first, 2 s apart, resets ignored", 8u << 20, std::chrono::milliseconds(2000), true, false},
};

const std::chrono::seconds portAgainBound(15);

void connectTwiceFromOnePort(const PortAgainCase& k, KernelTarget& target, Failures& failures)
{
    const bool veth = target.link() == KernelTarget::Link::vethPair;
    const std::string where = std::string(k.name) + " (" + (veth ? "veth pair" : "user-mode network") + ")";
    if (k.ignoresResetsInTimeWait &&
        !failures.check(target.setSysctl("net/ipv4/tcp_rfc1337", "1"),
                        failedBecause(where + ": cannot set the target's tcp_rfc1337")))
        return;
    const int listener = target.socket(SOCK_STREAM);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(targetServerPort);
    if (!failures.check(listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                            ::listen(listener, 4) == 0,
                        failedBecause(where + ": cannot open the target's listener")))
        return;
    size_t resets = 0;
    target.loseToTarget = [&](const uint8_t* frame, size_t length) {
        uint8_t flags = 0;
        resets += tcpFlagsOf(frame, length, flags) && (flags & 0x04) ? 1 : 0;
        return false;
    };
    const uint64_t requests[2] = {k.firstRequest, 200};
    const Bytes replies[2] = {streamBytes(0, 3000, 21), streamBytes(0, 5000, 22)};
    // The server reads each request whole, answers, sends its FIN and then
    // waits for the client's: the connection is then in TIME_WAIT.
    std::atomic<int> waiting{0}, ended{0};
    std::string serverFailure;
    std::thread server([&] {
        for (int i = 0; i < 2 && serverFailure.empty(); ++i) {
            pollfd p = {listener, POLLIN, 0};
            if (::poll(&p, 1, socketTimeoutSeconds * 1000) != 1) {
                serverFailure = "the server got no connection " + std::to_string(i + 1) + " within " +
                                std::to_string(socketTimeoutSeconds) + " s";
                break;
            }
            const int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) {
                serverFailure = failedBecause("the server could not accept connection " + std::to_string(i + 1));
                break;
            }
            boundTheWaits(c);
            std::vector<uint8_t> buffer(65536);
            uint64_t read = 0;
            bool inOrder = true;
            while (read < requests[i]) {
                const ssize_t n = ::recv(c, buffer.data(),
                                         static_cast<size_t>(std::min<uint64_t>(buffer.size(), requests[i] - read)), 0);
                if (n <= 0)
                    break;
                for (ssize_t j = 0; j < n; ++j)
                    inOrder = inOrder && buffer[static_cast<size_t>(j)] ==
                                             streamByte(read + static_cast<uint64_t>(j), static_cast<uint8_t>(i));
                read += static_cast<uint64_t>(n);
            }
            uint8_t byte = 0;
            if (read != requests[i] || !inOrder)
                serverFailure = "the server read " + std::to_string(read) + " bytes of request " +
                                std::to_string(i + 1) + (inOrder ? "" : ", not the client's");
            else if (::send(c, replies[i].data(), replies[i].size(), MSG_NOSIGNAL) !=
                         static_cast<ssize_t>(replies[i].size()) ||
                     ::shutdown(c, SHUT_WR) != 0)
                serverFailure = failedBecause("the server could not answer request " + std::to_string(i + 1));
            else if (::recv(c, &byte, 1, 0) != 0)
                serverFailure = failedBecause("the client did not end connection " + std::to_string(i + 1));
            ::close(c);
            ++waiting;
        }
        ++ended;
    });
    double took[2] = {-1, -1};
    Bytes received[2];
    std::string clientFailure;
    uint16_t port = 0;
    std::thread client([&] {
        for (int i = 0; i < 2 && clientFailure.empty(); ++i) {
            if (i == 1) {
                // Until the first connection is in TIME_WAIT at the target,
                // and the case's gap more, in which the clock moves.
                const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(socketTimeoutSeconds);
                while (waiting < 1 && ended == 0 && Clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::this_thread::sleep_for(k.gap);
            }
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // A failing run gives up on the second connection past the bound.
            timeval limit{i == 1 ? static_cast<time_t>(portAgainBound.count()) : socketTimeoutSeconds, 0};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            ::setsockopt(c, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_addr.s_addr = htonl(veth ? INADDR_ANY : INADDR_LOOPBACK);
            local.sin_port = htons(port);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(veth ? KernelTarget::vethTargetAddress : INADDR_LOOPBACK);
            to.sin_port = htons(veth ? targetServerPort : forwardPort);
            const Clock::time_point start = Clock::now();
            if (::bind(c, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
                clientFailure = failedBecause("cannot bind the client to port " + std::to_string(port));
            } else if (::connect(c, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
                clientFailure = failedBecause("connection " + std::to_string(i + 1) + " was not made");
            } else {
                port = portOf(c);
                if (!sendBytes(c, requests[i], static_cast<uint8_t>(i)))
                    clientFailure = failedBecause("request " + std::to_string(i + 1) + " was not sent");
                std::vector<uint8_t> buffer(65536);
                ssize_t n;
                while ((n = ::recv(c, buffer.data(), buffer.size(), 0)) > 0)
                    received[i].insert(received[i].end(), buffer.begin(), buffer.begin() + n);
                took[i] = secondsSince(start);
                if (n != 0)
                    clientFailure = failedBecause("connection " + std::to_string(i + 1) + " got " +
                                                  std::to_string(received[i].size()) + " bytes, then no end");
            }
            ::close(c);
        }
        ++ended;
    });
    target.pumpUntil([&] { return ended == 2; }, kernelCaseBound + std::chrono::seconds(socketTimeoutSeconds * 3));
    server.join();
    client.join();
    target.loseToTarget = nullptr;
    ::close(listener);
    failures.check(serverFailure.empty(), where + ": " + serverFailure);
    failures.check(clientFailure.empty(), where + ": " + clientFailure);
    for (int i = 0; i < 2; ++i)
        failures.check(received[i] == replies[i], where + ": connection " + std::to_string(i + 1) + " received " +
                                                      std::to_string(received[i].size()) + " bytes, not the " +
                                                      std::to_string(replies[i].size()) + " of the server's answer");
    failures.check(took[1] >= 0 && took[1] < std::chrono::duration<double>(portAgainBound).count(),
                   where + ": the second connection from port " + std::to_string(port) + " took " +
                       std::to_string(took[1]) + " s");
    if (!veth)
        failures.check(resets == 0 || k.mayResetTheWait,
                       where + ": " + std::to_string(resets) + " resets went to the target");
    std::printf("%s: port %u, the first connection answered in %.3f s, the second in %.3f s%s\n", where.c_str(),
                port, took[0], took[1], veth ? "" : (", " + std::to_string(resets) + " resets to the target").c_str());
}

TEST(NetworkKernelTarget, ASecondConnectionFromTheSamePortOpensAsOnAVethPair)
{
    for (const PortAgainCase& k : portAgainCases) {
        SCOPED_TRACE(k.name);
        runOnAVethPair([&](KernelTarget& target, Failures& failures) { connectTwiceFromOnePort(k, target, failures); });
        endtoend::PlatformOptions options;
        options.ports = "127.0.0.1:" + std::to_string(forwardPort) + "=" + std::to_string(targetServerPort);
        runKernelCase([&](KernelTarget& target, NetworkRig&,
                          Failures& failures) { connectTwiceFromOnePort(k, target, failures); },
                      options);
    }
}

} // namespace
