#pragma once

#include "framework/scheduler_object.h"

#include <cstdint>

namespace ke {
namespace v1_scheduler {

// Properties a scheduler asks of or hands to a runnable.
enum ThreadProperty : uint32_t {
    TP_BREAK_QUANTUM = 0,        // end the quantum after that many own clock ticks
    TP_DEFAULT_QUANTUM_SIZE = 1, // default quantum in own clock ticks
    TP_LOCAL_TIME = 7,           // scheduler ticks the thread runs ahead of the kernel
    TP_STACK_SIZE = 128          // bytes of stack wanted for the thread
};

// The body of a scheduler thread. Owned by the caller; must outlive the thread.
class SchedulerRunnable : public SchedulerObject {
public:
    virtual void threadProc() = 0;
    virtual void breakQuantum(uint64_t ticks) = 0;
    // True: the runnable will call stopAcknowledge itself at its next safe point.
    virtual bool stopRequest() = 0;
    virtual void clearStopRequest() = 0;
    virtual bool setThreadProperty(ThreadProperty property, uint64_t value) = 0;
    virtual bool getThreadProperty(ThreadProperty property, uint64_t* valueOut) = 0;
};

} // namespace v1_scheduler
} // namespace ke
