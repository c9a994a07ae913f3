#pragma once

#include <cstdint>
#include <memory>

namespace zv {

// An event object shared between host threads. A manual-reset event stays
// set until reset; an automatic-reset event lets one waiter through and then
// clears itself.
class Event {
public:
    Event(bool manualReset, bool initiallySet);
    ~Event();

    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // 0 on success.
    uint32_t set();
    uint32_t reset();
    // Releases the threads waiting right now (all of them for a manual-reset
    // event, one for an automatic one) and leaves the event clear.
    uint32_t pulse();

    // True when the event was NOT signalled within `milliseconds`.
    bool wait(uint32_t milliseconds);
    // Waits without time limit; false once signalled.
    bool wait();

private:
    struct State;
    bool waitFor(int64_t milliseconds); // negative: no time limit

    std::unique_ptr<State> state_;
};

} // namespace zv
