#include "host/shared_memory.h"

#include "host/file_room.h"
#include "host/platform_failure.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The segment's file as a user finds it.
std::string segmentFile(const std::string& name)
{
    return "/dev/shm/" + name;
}

// Why a segment of status `st` is not this user's to use; "" when it is.
std::string whyNotOwn(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return "it is not a plain file";
    if (st.st_uid != geteuid())
        return "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return std::string("users other than its owner may write it (mode ") + mode + ")";
    }
    return std::string();
}

} // namespace

int openOwnSharedMemory(const std::string& name, off_t& size)
{
    const std::string path = "/" + name;
    // A segment made here is this user's whatever /dev/shm holds. One that is
    // there is opened without O_CREAT and judged by what the descriptor
    // shows, so the rule is the same whatever the host's
    // fs.protected_regular says. A segment removed between the two opens is
    // made again.
    for (int attempt = 0;; ++attempt) {
        int fd = shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            fd = shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
            if (fd < 0 && errno == ENOENT && attempt < 16)
                continue;
        }
        if (fd < 0)
            reportFailedCall("shm_open", errno, path.c_str());
        struct stat st;
        if (fstat(fd, &st) != 0) {
            const int err = errno;
            close(fd);
            reportFailedCall("fstat", err, path.c_str());
        }
        const std::string why = whyNotOwn(st);
        if (!why.empty()) {
            close(fd);
            reportRefusedSharedMemory(segmentFile(name).c_str(), why.c_str());
        }
        size = st.st_size;
        return fd;
    }
}

void* mapSharedMemory(const std::string& name, size_t size)
{
    off_t current = 0;
    const int fd = openOwnSharedMemory(name, current);
    // Grown with its pages reserved: a page written through the mapping
    // that a full /dev/shm cannot hold would end the process with SIGBUS.
    if (current < static_cast<off_t>(size)) {
        const int err = zv::growFileWithRoom(fd, size);
        if (err != 0) {
            close(fd);
            reportFailedCall("fallocate", err, ("/" + name).c_str());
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
