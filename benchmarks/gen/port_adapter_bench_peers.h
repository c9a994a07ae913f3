#pragma once
// Implementers of the adapter benchmark, in their own file so that the
// calls cannot be inlined, as across components.

#include "bus/read_transaction.h"

#include <cstdint>

namespace bench {

struct Timer {
    uint64_t sum = 0;
    void set(uint32_t ticks);
};

struct Device {
    uint64_t sum = 0;
    pv::Tx_Result read(pv::ReadTransaction tx);
};

// The plain virtual call to compare with.
class TimerSink {
public:
    virtual ~TimerSink() = default;
    virtual void set(uint32_t ticks) = 0;
};
TimerSink* makeTimerSink();

} // namespace bench
