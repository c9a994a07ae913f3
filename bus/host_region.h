#pragma once
// The host-storage region carried in an access record: a host pointer, the
// inclusive address range it covers and permission bits (even bits read,
// odd bits write). The pointer advances one byte per 16 bytes of address.

#include "bus/address_range.h"

#include <cstdint>

namespace pv {

struct HostRegion {
    uint8_t* pointer = nullptr;
    uint64_t first = 1;
    uint64_t last = 0;
    uint64_t permissions = 3;

    ke::range_t<uint64_t> range() const { return ke::range_t<uint64_t>(first, last); }
    bool isEmpty() const { return last < first; }

    // Null pointer and the empty range; the permission bits stay.
    void clear()
    {
        pointer = nullptr;
        first = 1;
        last = 0;
    }

    // A copy restricted to the range: first and last clipped, the pointer
    // advanced by one byte per 16 bytes that the first moved. A range that
    // misses the region gives the empty region (no pointer), so the pointer
    // never leaves its array.
    HostRegion restrictTo(const ke::range_t<uint64_t>& limit) const
    {
        HostRegion copy = *this;
        const ke::range_t<uint64_t> clipped = range().intersect(limit);
        if (clipped.isEmpty()) {
            copy.clear();
            return copy;
        }
        if (copy.pointer != nullptr)
            copy.pointer += (clipped.first - first) / 16;
        copy.first = clipped.first;
        copy.last = clipped.last;
        return copy;
    }

    // Restricts the region to a channel's downstream range and moves it to
    // the channel's upstream addresses. Nothing happens to a region without
    // pointer, range or permission bits; a region outside the channel ends
    // with the empty range.
    void restrictToRange(const ke::range_t<uint64_t>& downstream, const ke::range_t<uint64_t>& upstream)
    {
        if (pointer == nullptr || isEmpty() || permissions == 0)
            return;
        *this = restrictTo(downstream);
        if (isEmpty())
            return; // kept {1, 0}: translating it could wrap into a real range
        first = first - downstream.first + upstream.first;
        last = last - downstream.first + upstream.first;
    }
};

} // namespace pv
