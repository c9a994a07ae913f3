#pragma once
// A small bounded first-in first-out queue of fixed-size commands from any
// host thread to one worker thread, which sleeps until a command arrives or
// until a deadline of its own passes. A push into a full queue drops the
// oldest message, so with capacity 1 only the latest command counts.
// Errors of the underlying mutex or condition variable are thrown
// (std::system_error).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace zv {

// 16 bytes, copied whole. The value is the user's (a deadline, say, stored
// as the bits of a double).
struct TimedMessage {
    // The message that pop answers when its deadline passes first.
    static constexpr uint32_t TIMEOUT_KIND = 2;

    uint32_t kind = 0;
    uint64_t value = 0;
};

class TimedMessageQueue {
public:
    TimedMessageQueue();
    explicit TimedMessageQueue(uint64_t capacity);

    TimedMessageQueue(const TimedMessageQueue&) = delete;
    TimedMessageQueue& operator=(const TimedMessageQueue&) = delete;

    // Drops the oldest message when the queue is full, appends, wakes one waiter.
    void push(const TimedMessage& message);
    // The oldest message, waiting as long as it takes.
    TimedMessage popBlocking();
    // The oldest message, or the time-out message (kind 2, value 0) once the
    // steady clock (zv::steadyClockNanoseconds) reaches `deadline`
    // nanoseconds with the queue still empty.
    TimedMessage pop(double deadline);
    void clear();

private:
    TimedMessage takeFront();

    uint64_t capacity_;
    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<TimedMessage> messages_;
};

} // namespace zv
