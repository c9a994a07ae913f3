// The pipe's receive thread and the controller's side on one queue: the
// server sends numbered frames faster than they are taken while the taker
// also empties the queue through setReceiveEnable now and then. What is
// taken is an in-order subsequence of what was sent, each frame whole and
// none twice. Also run under ThreadSanitizer (test.sh).

#include "components/network/smsc/pkt_pipe.h"
#include "tests/components/network/smsc/pipe_server.h"
#include "tests/host/bounded_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

using namespace pipetest;

TEST(PipeStress, TakenFramesAreAnInOrderSubsequenceOfTheSentOnes)
{
    Server server;
    RecordingSink sink;
    ArrivalListener listener;
    PktPipe pipe(listener, sink);
    ASSERT_TRUE(pipe.initialise(std::to_string(server.port).c_str(), false));
    ASSERT_TRUE(pipe.start());
    ASSERT_TRUE(server.accept());
    const uint32_t frames = 20000;
    std::thread sender([&] {
        server.send(welcome());
        Bytes batch;
        for (uint32_t n = 0; n < frames; ++n) {
            Bytes frame(64 + n % 64, static_cast<uint8_t>(n));
            std::memcpy(frame.data(), &n, sizeof n);
            const Bytes m = data(frame, static_cast<uint16_t>(n));
            batch.insert(batch.end(), m.begin(), m.end());
            if (batch.size() > 16384 || n + 1 == frames) {
                server.send(batch);
                batch.clear();
            }
        }
        server.send(endMessage());
    });
    std::vector<uint32_t> taken;
    uint32_t passes = 0;
    const auto given_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (threadsNamed("ZM 91C11PktPipe") != 0 || pipe.hasFrame()) {
        if (std::chrono::steady_clock::now() > given_up) {
            ADD_FAILURE() << "the pipe's thread did not end at the end message";
            break;
        }
        if (++passes % 97 == 0)
            pipe.setReceiveEnable(true);
        while (pipe.hasFrame()) {
            ReceivedFrame* f = pipe.takeFrame();
            uint32_t n = 0;
            EXPECT_GE(f->length, 64u);
            std::memcpy(&n, f->bytes, f->length < sizeof n ? f->length : sizeof n);
            EXPECT_EQ(64 + n % 64, f->length);
            EXPECT_EQ(static_cast<uint16_t>(n), f->status);
            if (f->length > 0) {
                EXPECT_EQ(static_cast<uint8_t>(n), f->bytes[f->length - 1]);
            }
            if (!taken.empty()) {
                EXPECT_LT(taken.back(), n) << "in order, never twice";
            }
            taken.push_back(n);
            pipe.releaseFrame(f);
        }
        std::this_thread::yield();
    }
    hosttest::joinWithin(sender, "the server's sender");
    EXPECT_FALSE(taken.empty());
    EXPECT_LE(taken.size(), frames);
    pipe.disconnect();
}

} // namespace
