#include "host/shared_memory.h"

#include "host/file_room.h"
#include "host/platform_failure.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

void* mapSharedMemory(const std::string& name, size_t size)
{
    const std::string path = "/" + name;
    const int fd = shm_open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        reportFailedCall("shm_open", errno, path.c_str());
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        reportFailedCall("fstat", err);
    }
    // Grown with its pages reserved: a page written through the mapping
    // that a full /dev/shm cannot hold would end the process with SIGBUS.
    if (st.st_size < static_cast<off_t>(size)) {
        const int err = zv::growFileWithRoom(fd, size);
        if (err != 0) {
            close(fd);
            reportFailedCall("fallocate", err, path.c_str());
        }
    }
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int err = errno;
    close(fd); // the mapping keeps the memory alive
    if (view == MAP_FAILED)
        reportFailedCall("mmap", err);
    return view;
}

void unmapSharedMemory(void* view, size_t size)
{
    if (munmap(view, size) != 0)
        reportFailedCall("munmap", errno);
}

void removeSharedMemory(const std::string& name)
{
    shm_unlink(("/" + name).c_str());
}
