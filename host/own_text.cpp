#include "host/own_text.h"

#include "host/stdio_write.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string.h>

namespace zv {

namespace {

// The buffers std::cout, std::cerr and std::clog write through as the
// library made them: stdio's own streams, with no buffer of their own. A
// stream whose buffer was replaced since (a test's capture, a program's
// redirection) is written as any other stream. Taken at load, after
// <iostream> made the streams.
std::streambuf* const standardOutputBuffer = std::cout.rdbuf();
std::streambuf* const standardErrorBuffers[2] = {std::cerr.rdbuf(), std::clog.rdbuf()};

// The first failed write of each standard stream, its errno value.
std::atomic<int> failures[2] = {{0}, {0}};

// The stdio stream behind `stream`'s own buffer, for std::cout, std::cerr
// and std::clog as the library made them; null for any other.
std::FILE* stdioStreamOf(const std::ostream& stream)
{
    const std::streambuf* buffer = stream.rdbuf();
    if (buffer == nullptr)
        return nullptr;
    if (buffer == standardOutputBuffer)
        return stdout;
    if (buffer == standardErrorBuffers[0] || buffer == standardErrorBuffers[1])
        return stderr;
    return nullptr;
}

void noteFailure(std::FILE* file, int error)
{
    int none = 0;
    failures[file == stdout ? 0 : 1].compare_exchange_strong(none, error != 0 ? error : EIO);
}

class StdioLock {
public:
    explicit StdioLock(std::FILE* file) : file_(file) { ::flockfile(file_); }
    ~StdioLock() { ::funlockfile(file_); }
    StdioLock(const StdioLock&) = delete;
    StdioLock& operator=(const StdioLock&) = delete;

private:
    std::FILE* file_;
};

// The next piece of `size` bytes at `text`: whole lines, as many as fit.
std::size_t pieceOf(const char* text, std::size_t size)
{
    std::size_t piece = std::min(size, ownTextPieceSize);
    if (piece < size) {
        // Up to the last line end inside it, where it has one.
        const void* lineEnd = ::memrchr(text, '\n', piece);
        if (lineEnd != nullptr)
            piece = std::size_t(static_cast<const char*>(lineEnd) - text) + 1;
    }
    return piece;
}

// Through the stdio stream itself, locked throughout, so that no other
// thread's printf lands between two pieces: the text stays whole, as in
// one write. Not through the iostream: std::cerr is tied to std::cout, and
// its every write would first flush standard output, and wait behind it
// where that is stalled. A failed write's errno is kept here, the one
// place that sees it: stdio drops the bytes it could not write, and with
// them any later way to ask the system why.
bool putOnStdio(std::FILE* file, std::ostream& stream, const char* text, std::size_t size)
{
    // A stream that failed writes nothing more: its reader would get the
    // text with a hole where the failed piece was.
    if (!stream)
        return false;
    const StdioLock lock(file);
    // What another writer left in the stream's buffer goes in a write of
    // its own, not in front of the first piece.
    int error = 0;
    bool good = stdioFlush(file, error);
    while (good && size > 0) {
        const std::size_t piece = pieceOf(text, size);
        good = stdioWrite(file, text, piece, error) && stdioFlush(file, error);
        text += piece;
        size -= piece;
    }
    if (!good) {
        noteFailure(file, error);
        // As the iostream would have said it.
        stream.setstate(std::ios::badbit);
    }
    return good;
}

} // namespace

bool putOwnText(std::ostream& stream, const char* text, std::size_t size)
{
    if (std::FILE* file = stdioStreamOf(stream))
        return putOnStdio(file, stream, text, size);
    stream.flush();
    while (size > 0 && stream) {
        const std::size_t piece = pieceOf(text, size);
        stream.write(text, std::streamsize(piece));
        stream.flush();
        text += piece;
        size -= piece;
    }
    return bool(stream);
}

bool putOwnText(std::ostream& stream, const std::string& text)
{
    return putOwnText(stream, text.data(), text.size());
}

int ownTextWriteFailure(int descriptor)
{
    return descriptor == 1 ? failures[0].load() : descriptor == 2 ? failures[1].load() : 0;
}

} // namespace zv
