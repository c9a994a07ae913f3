#pragma once
// Keeps a stream's base, adjustment, width and fill for a scope: a printer
// may change them freely and leaves the stream as it found it.

#include <ios>

namespace ke {

class StreamFormatGuard {
public:
    explicit StreamFormatGuard(std::ios& stream)
        : stream_(stream), flags_(stream.flags()), width_(stream.width()), fill_(stream.fill())
    {
    }
    ~StreamFormatGuard()
    {
        stream_.flags(flags_);
        stream_.width(width_);
        stream_.fill(fill_);
    }
    StreamFormatGuard(const StreamFormatGuard&) = delete;
    StreamFormatGuard& operator=(const StreamFormatGuard&) = delete;

private:
    std::ios& stream_;
    std::ios::fmtflags flags_;
    std::streamsize width_;
    char fill_;
};

} // namespace ke
