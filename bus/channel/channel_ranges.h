#pragma once
// A channel's two ranges: its addresses as its owner (the master) sees them
// and as they are seen at the current point of the route. Both are always
// equally long.

#include "bus/address_range.h"

#include <cstdint>

namespace pv {

struct ChannelRanges {
    typedef ke::range_t<uint64_t> Range;

    Range upstream;
    Range downstream;

    // The pair narrowed to the part of the downstream range inside `range`
    // and moved so that range.first lands on `newBase`. Unsigned 64-bit
    // arithmetic; no overlap gives two empty ranges.
    ChannelRanges remapped(const Range& range, uint64_t newBase) const
    {
        const Range inside = downstream.intersect(range);
        ChannelRanges result;
        if (inside.isEmpty())
            return result;
        result.upstream = Range(upstream.first - downstream.first + inside.first,
                                upstream.first - downstream.first + inside.last);
        result.downstream = Range(newBase - range.first + inside.first, newBase - range.first + inside.last);
        return result;
    }

    // A range moved by the difference between the downstream and the
    // upstream firsts (from upstream to downstream addresses).
    Range toDownstream(const Range& range) const
    {
        const uint64_t shift = downstream.first - upstream.first;
        return Range(range.first + shift, range.last + shift);
    }
    // A downstream range in upstream addresses (both ends moved, no check).
    Range toUpstream(const Range& range) const
    {
        const uint64_t shift = upstream.first - downstream.first;
        return Range(range.first + shift, range.last + shift);
    }
};

} // namespace pv
