#include "bus/tag_checker.h"

#include "bus/host_region.h"
#include "bus/memory_tag.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace pv {

std::ostream& operator<<(std::ostream& out, TagCheckResult result)
{
    switch (result) {
    case TagCheckResult::UNUSED:
        return out << "UNUSED";
    case TagCheckResult::SUCCESS:
        return out << "SUCCESS";
    case TagCheckResult::FAILURE:
        return out << "FAILURE";
    }
    return out << "ERROR";
}

bool TagChecker::compare(const uint8_t* stored, uint64_t address, uint64_t offset, uint64_t size)
{
    const uint8_t* want = expected + tagIndex(address, offset);
    const uint64_t granules = granuleCount(address, size);
    const uint64_t end = address + size;
    bool mismatch = false;
    for (uint64_t i = 0; i < granules; ++i) {
        if (tagOf(stored[i]) == tagOf(want[i]))
            continue;
        mismatch = true;
        if (faultMap == nullptr)
            break;
        // The chunk's bytes in this granule.
        const uint64_t from = i == 0 ? address : granuleOf(address) + 16 * i;
        const uint64_t count = std::min<uint64_t>(16 - (from & 0xF), end - from);
        std::memset(faultMap + offset + (from - address), 2, count);
    }
    if (mismatch)
        result = 2;
    else if (result == 0)
        result = 1;
    return !mismatch;
}

bool TagChecker::check(const uint8_t* stored, uint64_t address, uint64_t offset, uint64_t size)
{
    return compare(stored, address, offset, size);
}

uint32_t TagChecker::checkWithFaultMap(const uint8_t* stored, uint64_t address, uint64_t offset, uint64_t size)
{
    return compare(stored, address, offset, size) ? 0 : 2;
}

const uint8_t* TagChecker::storedTags(const HostRegion& region, uint64_t address, uint64_t size) const
{
    // Reading tags outside the region would leave its array.
    const uint64_t last = address + (size - 1);
    if (region.tags == nullptr || address < region.first || last > region.last || last < address)
        return nullptr;
    return region.tags + ((granuleOf(address) - granuleOf(region.first)) >> 4);
}

bool TagChecker::check(const HostRegion& region, uint64_t address, uint64_t offset, uint64_t size)
{
    if ((region.flags & 1) == 0)
        return true;
    if (size == 0)
        return compare(nullptr, address, offset, 0);
    const uint8_t* stored = storedTags(region, address, size);
    return stored == nullptr || compare(stored, address, offset, size);
}

uint32_t TagChecker::checkWithFaultMap(const HostRegion& region, uint64_t address, uint64_t offset, uint64_t size)
{
    if ((region.flags & 1) == 0 || (size != 0 && storedTags(region, address, size) == nullptr))
        return 1;
    return check(region, address, offset, size) ? 0 : 2;
}

} // namespace pv
