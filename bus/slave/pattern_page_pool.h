#pragma once
// Read-only pages filled with a repeated byte pattern, shared by every
// holder of the same pattern. A page is mapped when its first holder asks
// for it and unmapped when its last holder gives it back, so a tree of many
// single-value slaves maps one page per distinct pattern rather than one
// per slave.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pv {

class PatternPagePool {
public:
    // Two copies of a 4 KiB page of `pattern` repeated (empty: zeros), so
    // that a read of up to 4 KiB from any offset stays inside; null when the
    // host gives no memory. Each answer other than null is given back once.
    static const uint8_t* acquire(const std::vector<uint8_t>& pattern);
    static void release(const uint8_t* page);
    // Pages mapped now (for tests).
    static size_t mappedPages();
};

} // namespace pv
