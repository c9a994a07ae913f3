// The timed message queue: the capacity rule, waits with and without a
// deadline, and a producer on another thread ending a timed wait.

#include "host/steady_clock.h"
#include "host/timed_message_queue.h"

#include "tests/host/bounded_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const double ms = 1e6; // nanoseconds

zv::TimedMessage message(uint32_t kind, uint64_t value)
{
    zv::TimedMessage m;
    m.kind = kind;
    m.value = value;
    return m;
}

// Deadlines are doubles in nanoseconds; whole numbers are exact up to 2^53, about 104 days.
double now()
{
    return static_cast<double>(zv::steadyClockNanoseconds());
}

TEST(TimedMessageQueue, MessagesAreSixteenBytes)
{
    EXPECT_EQ(16u, sizeof(zv::TimedMessage));
}

TEST(TimedMessageQueue, WithCapacityOneOnlyTheLatestMessageStays)
{
    // The default capacity is one, so the second push replaces the first message.
    zv::TimedMessageQueue queue;
    queue.push(message(0, 11));
    queue.push(message(1, 22));
    // The deadline lies a millisecond back, so neither pop here can wait: the first finds the
    // remaining message, the second an empty queue.
    const zv::TimedMessage first = queue.pop(now() - ms);
    EXPECT_EQ(1u, first.kind);
    EXPECT_EQ(22u, first.value);
    EXPECT_EQ(zv::TimedMessage::TIMEOUT_KIND, queue.pop(now() - ms).kind);
}

TEST(TimedMessageQueue, ALargerQueueKeepsOrderAndDropsTheOldest)
{
    zv::TimedMessageQueue queue(2);
    // With room for two, pushing 1, 2 and 3 drops 1, and the pops answer 2 and then 3.
    for (uint64_t v = 1; v <= 3; ++v)
        queue.push(message(0, v));
    EXPECT_EQ(2u, queue.popBlocking().value);
    EXPECT_EQ(3u, queue.popBlocking().value);
    queue.push(message(0, 4));
    queue.clear();
    EXPECT_EQ(zv::TimedMessage::TIMEOUT_KIND, queue.pop(0).kind);
}

TEST(TimedMessageQueue, APastDeadlineAnswersAQueuedMessageElseTheTimeOutAtOnce)
{
    zv::TimedMessageQueue queue;
    queue.push(message(3, 7));
    // A deadline of 0 means long past, not "wait without end", and a queued message still wins
    // over the time-out.
    const zv::TimedMessage queued = queue.pop(0);
    EXPECT_EQ(3u, queued.kind);
    EXPECT_EQ(7u, queued.value);

    const auto start = std::chrono::steady_clock::now();
    const zv::TimedMessage timeout = queue.pop(now() - 1000 * ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
    EXPECT_EQ(zv::TimedMessage::TIMEOUT_KIND, timeout.kind);
    EXPECT_EQ(0u, timeout.value);
}

TEST(TimedMessageQueue, ADeadlineWithoutProducerTimesOutWhenItPasses)
{
    zv::TimedMessageQueue queue;
    const double deadline = now() + 20 * ms;
    const zv::TimedMessage m = queue.pop(deadline);
    // The pop may return late but not early, so there is no upper bound to check.
    EXPECT_GE(now(), deadline);
    EXPECT_EQ(zv::TimedMessage::TIMEOUT_KIND, m.kind);
    EXPECT_EQ(0u, m.value);
}

TEST(TimedMessageQueue, APushEndsATimedWaitWithThatMessage)
{
    zv::TimedMessageQueue queue;
    // Taken before the producer starts, so its 5 ms sleep lies wholly inside the measured time.
    const double start = now();
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        queue.push(message(0, 42));
    });
    // A deadline far enough away that a slow machine still delivers first.
    const zv::TimedMessage m = queue.pop(start + 1000 * ms);
    // Measured before the join, so the thread's ending is not counted as waiting.
    const double waited = now() - start;
    producer.join();
    EXPECT_EQ(0u, m.kind);
    EXPECT_EQ(42u, m.value);
    EXPECT_GE(waited, 5 * ms);
    EXPECT_LT(waited, 1000 * ms);
}

TEST(TimedMessageQueue, PopBlockingReturnsOnlyAfterAPush)
{
    // Declared first, so it covers the whole wait: a pop that misses the push would otherwise hang
    // the test run.
    const hosttest::Deadline bound(hosttest::eventBoundSeconds, "the pop waiting for the push");
    zv::TimedMessageQueue queue;
    bool pushed = false;
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Set before the push, so a pop that returned without waiting for the message would find
        // it still false.
        pushed = true;
        queue.push(message(1, 5));
    });
    const zv::TimedMessage m = queue.popBlocking();
    // EXPECT rather than ASSERT, since leaving early would destroy a thread not yet joined, which
    // ends the process.
    EXPECT_TRUE(pushed);
    EXPECT_EQ(5u, m.value);
    producer.join();
}

} // namespace
