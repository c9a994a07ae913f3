#include "host/timed_message_queue.h"

#include "host/steady_clock.h"

#include <chrono>

namespace zv {

namespace {

// One wait never sleeps longer than ten days; a longer wait takes slices.
const double longestWait = 8.64e14;

TimedMessage timeoutMessage()
{
    TimedMessage message;
    message.kind = TimedMessage::TIMEOUT_KIND;
    message.value = 0;
    return message;
}

} // namespace

TimedMessageQueue::TimedMessageQueue() : TimedMessageQueue(1) {}

TimedMessageQueue::TimedMessageQueue(uint64_t capacity) : capacity_(capacity) {}

TimedMessage TimedMessageQueue::takeFront()
{
    const TimedMessage message = messages_.front();
    messages_.pop_front();
    return message;
}

void TimedMessageQueue::push(const TimedMessage& message)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!messages_.empty() && messages_.size() >= capacity_)
            messages_.pop_front();
        messages_.push_back(message);
    }
    condition_.notify_one();
}

TimedMessage TimedMessageQueue::popBlocking()
{
    std::unique_lock<std::mutex> lock(mutex_);
    condition_.wait(lock, [this] { return !messages_.empty(); });
    return takeFront();
}

TimedMessage TimedMessageQueue::pop(double deadline)
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        if (!messages_.empty())
            return takeFront();
        const double now = static_cast<double>(steadyClockNanoseconds());
        if (!(now < deadline))
            return timeoutMessage();
        double remaining = deadline - now;
        const bool sliced = remaining > longestWait;
        if (sliced)
            remaining = longestWait;
        const std::cv_status status =
            condition_.wait_for(lock, std::chrono::nanoseconds(static_cast<int64_t>(remaining)));
        if (status == std::cv_status::timeout && !sliced)
            return messages_.empty() ? timeoutMessage() : takeFront();
    }
}

void TimedMessageQueue::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
}

} // namespace zv
