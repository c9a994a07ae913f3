/*
 * Pairs a heap pthread condition variable with the mutex inside a CriticalSectionHolder, so
 * threads sleep on the same section that guards their data. The constructor ties time-outs to the
 * monotonic clock, and the timed sleep must build its deadline from that clock too.
 */
#include "host/condition_variable.h"

#include <pthread.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace zv {

namespace {

pthread_cond_t* condOf(void* p)
{
    return static_cast<pthread_cond_t*>(p);
}

pthread_mutex_t* mutexOf(CriticalSectionHolder* section)
{
    return static_cast<pthread_mutex_t*>(section->section);
}

} // namespace

ConditionVariable::ConditionVariable()
{
    auto* c = static_cast<pthread_cond_t*>(std::malloc(sizeof(pthread_cond_t)));
    if (c == nullptr) {
        std::fputs("FATAL ERROR: out of memory for a condition variable\n", stderr);
        std::abort();
    }
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // Time-outs follow the monotonic clock, so clock changes do not stretch them.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(c, &attr);
    pthread_condattr_destroy(&attr);
    cond_ = c;
}

ConditionVariable::~ConditionVariable()
{
    pthread_cond_destroy(condOf(cond_));
    std::free(cond_);
}

void ConditionVariable::wakeOne()
{
    pthread_cond_signal(condOf(cond_));
}

void ConditionVariable::wakeAll()
{
    pthread_cond_broadcast(condOf(cond_));
}

// POSIX lets a wait end without a wake, so success does not prove the awaited condition: test it
// again while holding the section.
bool ConditionVariable::sleep(CriticalSectionHolder* section)
{
    return pthread_cond_wait(condOf(cond_), mutexOf(section)) == 0;
}

uint32_t ConditionVariable::sleep(CriticalSectionHolder* section, uint32_t milliseconds)
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    ts.tv_sec += milliseconds / 1000;
    ts.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // The deadline is absolute and its nanoseconds must stay below one second. For 1500 ms from
    // 10.7 s, the sums give 11 s and 1200000000 ns, carried to 12 s and 200000000 ns.
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    return static_cast<uint32_t>(pthread_cond_timedwait(condOf(cond_), mutexOf(section), &ts));
}

} // namespace zv
