/*
 * Keeps a recursive pthread mutex on the heap behind each holder. Locking and unlocking use the
 * pointer unchecked, so newCriticalSection must come first, and no thread may use the section once
 * deleteCriticalSection starts.
 */
#include "host/critical_section.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace {

pthread_mutex_t* sectionOf(CriticalSectionHolder* holder)
{
    return static_cast<pthread_mutex_t*>(holder->section);
}

} // namespace

CriticalSectionHolder* newCriticalSection(CriticalSectionHolder* holder)
{
    auto* m = static_cast<pthread_mutex_t*>(std::malloc(sizeof(pthread_mutex_t)));
    if (m == nullptr) {
        // Every later lock would crash on the null section; stop here instead.
        std::fputs("FATAL ERROR: out of memory for a critical section\n", stderr);
        std::abort();
    }
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(m, &attr);
    pthread_mutexattr_destroy(&attr);
    holder->section = m;
    return holder;
}

void deleteCriticalSection(CriticalSectionHolder* holder)
{
    pthread_mutex_t* m = sectionOf(holder);
    // An empty holder is accepted, so deleting twice in a row does nothing the second time.
    if (m == nullptr)
        return;
    pthread_mutex_destroy(m);
    std::free(m);
    holder->section = nullptr;
}

void lockCriticalSection(CriticalSectionHolder* holder)
{
    pthread_mutex_lock(sectionOf(holder));
}

void unlockCriticalSection(CriticalSectionHolder* holder)
{
    pthread_mutex_unlock(sectionOf(holder));
}

bool tryLockCriticalSection(CriticalSectionHolder* holder)
{
    // pthread_mutex_trylock answers 0 on entry, which becomes false here. The owning thread also
    // gets false, and then has one more leave to make.
    return pthread_mutex_trylock(sectionOf(holder)) != 0;
}
