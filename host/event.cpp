/*
 * Builds the event from a mutex, a condition variable and two ways to release a waiter: the
 * lasting `signalled` flag that set() raises, and tickets that pulse() hands to threads already
 * waiting. waitFor checks both under the mutex after every wake, so a wake without either just
 * sleeps again.
 */
#include "host/event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zv {

struct Event::State {
    std::mutex mutex;
    std::condition_variable cv;
    bool manualReset;
    bool signalled;
    uint32_t waiters = 0;
    uint64_t pulseGeneration = 0;
    uint32_t pulseTickets = 0; // waiters an automatic pulse may still release
};

Event::Event(bool manualReset, bool initiallySet) : state_(new State)
{
    state_->manualReset = manualReset;
    state_->signalled = initiallySet;
}

Event::~Event() = default;

uint32_t Event::set()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->signalled = true;
    // Waking everyone suits both kinds: for an automatic event the first thread to get the mutex
    // clears the flag, and the rest sleep on.
    state_->cv.notify_all();
    return 0;
}

uint32_t Event::reset()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->signalled = false;
    return 0;
}

uint32_t Event::pulse()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    State& s = *state_;
    if (s.waiters > 0) {
        ++s.pulseGeneration;
        // With three threads waiting, a manual-reset event issues three tickets and an automatic
        // one issues one.
        s.pulseTickets = s.manualReset ? s.waiters : 1;
        s.cv.notify_all();
    }
    s.signalled = false;
    return 0;
}

bool Event::wait(uint32_t milliseconds)
{
    return waitFor(milliseconds);
}

bool Event::wait()
{
    return waitFor(-1);
}

bool Event::waitFor(int64_t milliseconds)
{
    State& s = *state_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.waiters;
    // A thread that starts waiting after a pulse remembers the new generation, so it cannot take a
    // ticket meant for earlier waiters.
    const uint64_t generation = s.pulseGeneration;
    for (;;) {
        if (s.signalled) {
            if (!s.manualReset)
                s.signalled = false;
            --s.waiters;
            return false;
        }
        if (s.pulseGeneration != generation && s.pulseTickets > 0) {
            --s.pulseTickets;
            --s.waiters;
            return false;
        }
        // A negative time never uses the deadline, which would already lie in the past.
        if (milliseconds < 0) {
            s.cv.wait(lock);
        } else if (s.cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            // A signal that raced with the time-out still counts.
            if (s.signalled || (s.pulseGeneration != generation && s.pulseTickets > 0))
                continue;
            --s.waiters;
            return true;
        }
    }
}

} // namespace zv
