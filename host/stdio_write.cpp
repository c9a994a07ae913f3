#include "host/stdio_write.h"

#include <cerrno>

namespace zv {

namespace {

// Runs `call` (answering whether its counts say all went) on `stream`
// locked, and judges it by the error flag too, where the flag was down
// before.
template <class Call>
bool judged(std::FILE* stream, int& error, Call call)
{
    ::flockfile(stream);
    const bool raisedBefore = ::ferror_unlocked(stream) != 0;
    errno = 0;
    const bool counted = call();
    error = errno;
    const bool good = counted && (raisedBefore || ::ferror_unlocked(stream) == 0);
    ::funlockfile(stream);
    if (good)
        error = 0;
    return good;
}

} // namespace

bool stdioWrite(std::FILE* stream, const void* data, std::size_t size, int& error)
{
    return judged(stream, error, [&] { return ::fwrite_unlocked(data, 1, size, stream) == size; });
}

bool stdioFlush(std::FILE* stream, int& error)
{
    return judged(stream, error, [&] { return ::fflush_unlocked(stream) == 0; });
}

} // namespace zv
