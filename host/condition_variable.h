#pragma once

#include "host/critical_section.h"

#include <cstdint>

namespace zv {

// A condition variable that sleeps on a heap critical section.
class ConditionVariable {
public:
    ConditionVariable();
    ~ConditionVariable();

    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;

    void wakeOne();
    void wakeAll();

    // Leaves `section` (entered once by the caller), sleeps until woken and
    // enters it again. True on success.
    bool sleep(CriticalSectionHolder* section);
    // The same with a time limit: 0 when woken, ETIMEDOUT on time-out, else
    // the system's error code.
    uint32_t sleep(CriticalSectionHolder* section, uint32_t milliseconds);

private:
    void* cond_; // heap pthread condition variable
};

} // namespace zv
