// The world clock against the host's steady clock: rounds of the world's
// poll that did not wait, waited to their limit or were ended early by a
// socket or by the wake descriptor, each with a receiver whose deadline
// lies ahead. Every timer of the network reads this clock.

#include "tests/components/network/usernet/socket_rig.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>

#include <cstdio>
#include <memory>

#include "host/steady_clock.h"

namespace {

using namespace sockettest;

// Whole milliseconds of the host's steady clock since `start`.
uint64_t hostMsSince(uint64_t startNs) { return (zv::steadyClockNanoseconds() - startNs) / 1000000u; }

struct ClockRound {
    const char* what;
    uint64_t ahead;     // the receiver's deadline, ms after the world clock
    bool mayWait;       // the worker's argument: no frame from the target waits
    bool datagram;      // a datagram waits on the receiver's socket
    bool wake;          // the wake descriptor is set
    bool fires;         // the round waits out its limit: the timer fires
    int times;          // rounds of this kind in a row
};

const ClockRound clockRounds[] = {
    {"did not wait", 3000, false, false, false, false, 10},
    {"waited to its limit", 40, true, false, false, true, 1},
    {"did not wait after a whole wait", 3000, false, false, false, false, 10},
    {"ended early by a socket", 3000, true, true, false, false, 3},
    {"ended early by the wake descriptor", 3000, true, false, true, false, 3},
    {"waited to its limit again", 25, true, false, false, true, 2},
    {"ended early by a socket while frames wait", 3000, false, true, false, false, 3},
};

TEST(UserNetWorldClock, NeverRunsAheadOfTheHostAndFiresNoTimerEarly)
{
    // The world's epoch lies between these two readings.
    const uint64_t before = zv::steadyClockNanoseconds();
    UserNetWorld world(nullptr);
    const uint64_t after = zv::steadyClockNanoseconds();
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(wake, 0);
    LocalListener sender(0, SOCK_DGRAM);
    ASSERT_TRUE(sender.bound);

    Receiver r;
    r.wantsRead = true;
    std::unique_ptr<UserNetProxy::host_udp_socket> socket(world.open_udp_socket(&r));
    const int handle = static_cast<zolvar_udp_socket*>(socket.get())->handle;
    ASSERT_GE(handle, 0);
    sockaddr_in own{};
    socklen_t size = sizeof own;
    ASSERT_EQ(::getsockname(handle, reinterpret_cast<sockaddr*>(&own), &size), 0);
    own.sin_addr.s_addr = loopback();
    r.onReadable = [&](bool) {
        uint8_t byte[16];
        uint32_t from = 0;
        uint16_t port = 0;
        socket->receive_from(from, port, byte, sizeof byte);
    };
    uint64_t firedAtHostMs = 0;
    int fired = 0;
    r.onTimer = [&] {
        ++fired;
        firedAtHostMs = hostMsSince(after);
    };

    for (const ClockRound& round : clockRounds) {
        for (int i = 0; i < round.times; ++i) {
            SCOPED_TRACE(round.what);
            const uint64_t start = world.current_time();
            r.hasDeadline = true;
            r.deadline = start + round.ahead;
            fired = 0;
            if (round.datagram) {
                ASSERT_EQ(::sendto(sender.fd, "d", 1, 0, reinterpret_cast<sockaddr*>(&own), sizeof own), 1);
            }
            if (round.wake) {
                const uint64_t one = 1;
                ASSERT_EQ(::write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
            }
            const uint64_t hostBefore = hostMsSince(after);
            world.poll(wake, nullptr, 0, round.mayWait);
            const uint64_t clock = world.current_time();
            EXPECT_LE(clock, hostMsSince(before)) << "the world clock ran ahead of the host's";
            EXPECT_GE(clock, start);
            if (round.fires) {
                EXPECT_EQ(clock, r.deadline) << "a whole wait advances the clock by exactly its limit";
                EXPECT_EQ(fired, 1);
                EXPECT_GE(firedAtHostMs, r.deadline) << "the timer fired before its time";
            } else {
                EXPECT_GE(clock, hostBefore) << "a round that did not wait its limit takes the host's time";
                EXPECT_EQ(fired, 0) << "the timer due at " << r.deadline << " ms fired at host " << firedAtHostMs
                                    << " ms";
                EXPECT_LT(clock, r.deadline);
            }
        }
    }
    std::printf("world clock %llu ms, host %llu ms after the rounds\n",
                static_cast<unsigned long long>(world.current_time()),
                static_cast<unsigned long long>(hostMsSince(after)));
    ::close(wake);
}

} // namespace
