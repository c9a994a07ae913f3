#include "host/file_room.h"

#include "host/named_file_open.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

namespace {

int allocate(int fd, int mode, uint64_t offset, uint64_t length)
{
    while (::fallocate(fd, mode, static_cast<off_t>(offset), static_cast<off_t>(length)) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

bool cannotAllocate(int error) { return error == EOPNOTSUPP || error == ENOSYS; }

} // namespace

int rewriteFileRange(int fd, uint64_t offset, uint64_t length)
{
    char chunk[16384];
    uint64_t at = offset;
    const uint64_t end = offset + length;
    while (at < end) {
        const size_t want = end - at < sizeof chunk ? size_t(end - at) : sizeof chunk;
        const ssize_t got = ::pread(fd, chunk, want, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break; // the end of the file: nothing past it is written
        const int error = writeNamedFileAt(fd, chunk, size_t(got), at);
        if (error != 0)
            return error;
        at += uint64_t(got);
    }
    return 0;
}

int reserveFileRoom(int fd, uint64_t offset, uint64_t length)
{
    if (length == 0)
        return 0;
    const int error = allocate(fd, FALLOC_FL_KEEP_SIZE, offset, length);
    return cannotAllocate(error) ? rewriteFileRange(fd, offset, length) : error;
}

int growFileWithRoom(int fd, uint64_t size)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return errno;
    const uint64_t from = static_cast<uint64_t>(status.st_size);
    if (from >= size)
        return 0;
    const int error = allocate(fd, 0, from, size - from);
    if (!cannotAllocate(error))
        return error;
    // Zeros written through the descriptor hold their blocks as well.
    static const char zeros[4096] = {};
    for (uint64_t at = from; at < size;) {
        const size_t n = size - at < sizeof zeros ? size_t(size - at) : sizeof zeros;
        const int written = writeNamedFileAt(fd, zeros, n, at);
        if (written != 0)
            return written;
        at += n;
    }
    return 0;
}

} // namespace zv
