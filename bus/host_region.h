#pragma once
// The host-storage tag region carried in an access record: `tags` points at
// the tag of the granule (16 bytes) that holds `first`, [first, last] is
// the inclusive address range it covers and `flags` the permission word
// (even bits read, odd bits write; bit 0 also says tags are present).

#include "bus/address_range.h"
#include "bus/memory_tag.h"

#include <cstdint>

namespace pv {

struct HostRegion {
    uint8_t* tags = nullptr;
    uint64_t first = 1;
    uint64_t last = 0;
    uint64_t flags = 3;

    HostRegion() = default;
    // A region over a tag range, with read and write permission.
    explicit HostRegion(const TagRange& range) : tags(range.tags), first(range.first), last(range.last), flags(3) {}

    ke::range_t<uint64_t> range() const { return ke::range_t<uint64_t>(first, last); }
    bool isEmpty() const { return last < first; }
    bool isUsable() const { return tags != nullptr && last >= first && flags != 0; }
    uint64_t size() const { return last < first ? 0 : last - first + 1; }

    // The empty region: no tags, the range {1, 0}, no permission.
    void clear()
    {
        tags = nullptr;
        first = 1;
        last = 0;
        flags = 0;
    }

    // A copy restricted to the range: `tags` moves to the granule of the new
    // first. A range that misses the region gives the empty region, so the
    // pointer never leaves its array; one that overlaps it is clipped.
    HostRegion restrictTo(const ke::range_t<uint64_t>& limit) const
    {
        HostRegion copy = *this;
        if (!isUsable())
            return copy;
        const ke::range_t<uint64_t> clipped = range().intersect(limit);
        if (clipped.isEmpty()) {
            copy.clear();
            return copy;
        }
        copy.tags += (clipped.first - granuleOf(first)) >> 4;
        copy.first = clipped.first;
        copy.last = clipped.last;
        return copy;
    }

    // Clips the region to the source range [source.first, source.last] and
    // moves it by target - source.first (a channel: upstream first,
    // downstream range). Nothing changes for a region that is not usable; a
    // region that misses the source range becomes the empty region (moving
    // an empty clip could wrap it into a real range).
    void restrictToRange(uint64_t target, const ke::range_t<uint64_t>& source)
    {
        if (!isUsable())
            return;
        const uint64_t lo = first > source.first ? first : source.first;
        const uint64_t hi = last < source.last ? last : source.last;
        if (source.last < source.first || hi < lo) {
            clear();
            return;
        }
        const uint64_t shift = target - source.first;
        tags += (lo - granuleOf(first)) >> 4;
        first = lo + shift;
        last = hi + shift;
    }
};

} // namespace pv
