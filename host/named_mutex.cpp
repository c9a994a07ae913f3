#include "host/named_mutex.h"

#include "host/file_room.h"
#include "host/platform_failure.h"
#include "host/shared_memory.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

constexpr uint32_t readyMark = 0x4c4f434b; // set once the mutex is initialised

struct Segment {
    uint32_t ready;
    uint32_t reserved;
    pthread_mutex_t mutex;
};

std::string shmName(const std::string& name)
{
    return "/" + name;
}

} // namespace

struct NamedMutex {
    Segment* segment;
};

NamedMutex* acquireNamedMutex(const std::string& name, bool* ownerDied)
{
    const std::string path = shmName(name);
    // Judged before it is waited on: another user's lock file could be held
    // for ever.
    off_t sizeBeforeTheLock = 0; // read again once the lock is held
    const int fd = openOwnSharedMemory(name, sizeBeforeTheLock);
    // The file lock guards only the one-time initialisation; it is released
    // by the kernel if its holder dies, so a half-made segment is made again.
    if (flock(fd, LOCK_EX) != 0)
        reportFailedCall("flock", errno);
    struct stat st;
    if (fstat(fd, &st) != 0)
        reportFailedCall("fstat", errno);
    // Grown with its page reserved, as a full /dev/shm would otherwise
    // end the process with SIGBUS at the first touch of the segment.
    if (st.st_size < static_cast<off_t>(sizeof(Segment))) {
        const int err = zv::growFileWithRoom(fd, sizeof(Segment));
        if (err != 0)
            reportFailedCall("fallocate", err, path.c_str());
    }
    void* view = mmap(nullptr, sizeof(Segment), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED)
        reportFailedCall("mmap", errno);
    auto* segment = static_cast<Segment*>(view);
    if (segment->ready != readyMark) {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
        pthread_mutex_init(&segment->mutex, &attr);
        pthread_mutexattr_destroy(&attr);
        __atomic_store_n(&segment->ready, readyMark, __ATOMIC_RELEASE);
    }
    flock(fd, LOCK_UN);
    close(fd);

    bool died = false;
    int err = pthread_mutex_lock(&segment->mutex);
    if (err == EOWNERDEAD) {
        // An abandoned mutex counts as acquired; the caller repairs what the
        // dead holder left behind.
        pthread_mutex_consistent(&segment->mutex);
        died = true;
        err = 0;
    }
    if (err != 0)
        reportFailedCall("pthread_mutex_lock", err);
    if (ownerDied != nullptr)
        *ownerDied = died;
    return new NamedMutex{segment};
}

void releaseNamedMutex(NamedMutex* mutex)
{
    if (mutex == nullptr)
        return;
    const int err = pthread_mutex_unlock(&mutex->segment->mutex);
    munmap(mutex->segment, sizeof(Segment));
    delete mutex;
    if (err != 0)
        reportFailedCall("pthread_mutex_unlock", err);
}

void removeNamedMutex(const std::string& name)
{
    shm_unlink(shmName(name).c_str());
}

bool namedMutexIsAwaited(const std::string& name)
{
    const int fd = shm_open(shmName(name).c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct stat st;
    void* view = MAP_FAILED;
    if (fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof(Segment)))
        view = mmap(nullptr, sizeof(Segment), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (view == MAP_FAILED)
        return false;
    auto* segment = static_cast<Segment*>(view);
    // A robust mutex's word carries the kernel's waiters bit while a
    // thread sleeps on it.
    const bool awaited = __atomic_load_n(&segment->ready, __ATOMIC_ACQUIRE) == readyMark &&
                         (__atomic_load_n(&segment->mutex.__data.__lock, __ATOMIC_RELAXED) & FUTEX_WAITERS) != 0;
    munmap(view, sizeof(Segment));
    return awaited;
}
