#include "host/own_text.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string.h>

namespace zv {

namespace {

// The stdio stream `stream` writes through, for std::cout and std::cerr
// (std::clog shares standard error's); null for any other.
std::FILE* stdioStreamOf(const std::ostream& stream)
{
    const std::streambuf* buffer = stream.rdbuf();
    if (buffer == nullptr)
        return nullptr;
    if (buffer == std::cout.rdbuf())
        return stdout;
    if (buffer == std::cerr.rdbuf() || buffer == std::clog.rdbuf())
        return stderr;
    return nullptr;
}

class StdioLock {
public:
    explicit StdioLock(std::FILE* file) : file_(file)
    {
        if (file_ != nullptr)
            ::flockfile(file_);
    }
    ~StdioLock()
    {
        if (file_ != nullptr)
            ::funlockfile(file_);
    }
    StdioLock(const StdioLock&) = delete;
    StdioLock& operator=(const StdioLock&) = delete;

private:
    std::FILE* file_;
};

} // namespace

bool putOwnText(std::ostream& stream, const char* text, std::size_t size)
{
    // Held throughout, so that no other thread's printf lands between two
    // pieces: the text stays whole, as in one write.
    const StdioLock lock(stdioStreamOf(stream));
    // What another writer left in the stream's buffer goes in a write of
    // its own, not in front of the first piece.
    stream.flush();
    while (size > 0 && stream) {
        std::size_t piece = std::min(size, ownTextPieceSize);
        if (piece < size) {
            // Up to the last line end inside it, where it has one.
            const void* lineEnd = ::memrchr(text, '\n', piece);
            if (lineEnd != nullptr)
                piece = std::size_t(static_cast<const char*>(lineEnd) - text) + 1;
        }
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

} // namespace zv
