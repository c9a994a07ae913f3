#pragma once

#include "framework/zvstreambuf.h"

#include <ostream>

namespace ke {

// An output stream writing into its own zvstreambuf: every flush hands the
// text written since the previous flush to emit. Derived classes supply emit.
class zvostream : public zvstreambuf, public std::ostream {
public:
    explicit zvostream(size_t bufferSize)
        : zvstreambuf(bufferSize), std::ostream(static_cast<std::streambuf*>(this))
    {
    }
};

} // namespace ke
