#include "host/memory_probe.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zv {

namespace {

// Fallback where process_vm_readv is not permitted: a pipe write from an
// unmapped address fails with EFAULT instead of faulting.
bool copyThroughPipe(void* dest, const void* source, size_t size)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    bool ok = true;
    auto* out = static_cast<char*>(dest);
    auto* in = static_cast<const char*>(source);
    size_t done = 0;
    while (ok && done < size) {
        const size_t chunk = size - done < 4096 ? size - done : 4096;
        const ssize_t w = write(fds[1], in + done, chunk);
        if (w <= 0) {
            ok = false;
            break;
        }
        ssize_t r = 0;
        while (r < w) {
            const ssize_t n = read(fds[0], out + done + r, size_t(w - r));
            if (n <= 0) {
                ok = false;
                break;
            }
            r += n;
        }
        done += size_t(w);
    }
    close(fds[0]);
    close(fds[1]);
    return ok;
}

} // namespace

bool copyFromOwnMemory(void* dest, const void* source, size_t size)
{
    if (size == 0)
        return true;
    iovec local{dest, size};
    iovec remote{const_cast<void*>(source), size};
    const ssize_t n = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (n == static_cast<ssize_t>(size))
        return true;
    if (n < 0 && (errno == ENOSYS || errno == EPERM))
        return copyThroughPipe(dest, source, size);
    return false;
}

} // namespace zv
