#include "bus/access_buffer.h"

namespace pv {

ke::range_t<uint64_t> AccessBuffer::directAccessWindow(bool read, uint8_t*& pointer) const
{
    typedef ke::range_t<uint64_t> Range;
    pointer = nullptr;
    const Range granted = hostRange();
    if (hostRangeFlag == 0 || granted.isEmpty())
        return Range();
    const Range region = hostRegion.range();
    const Range window = region.isEmpty() ? granted : granted.intersect(region);
    uint8_t* const host = read ? hostRead : hostWrite;
    if (host != nullptr && window.isNotEmpty())
        pointer = host + (window.first - granted.first);
    return window;
}

bool AccessBuffer::appendByte(uint8_t status)
{
    if (completedBeats == beatCount)
        return false;
    const uint32_t before = completedBeats;
    if (beatStatus != nullptr)
        beatStatus[before] = status;
    completedBeats = before + 1;
    if (completedBeats == beatCount) {
        data -= static_cast<uint64_t>(before) * beatBytes();
        return false;
    }
    data += beatBytes();
    return true;
}

void AccessBuffer::seekBeat(uint32_t index)
{
    if (completedBeats < beatCount)
        data -= static_cast<uint64_t>(completedBeats) * beatBytes();
    data += static_cast<uint64_t>(index) * beatBytes();
    completedBeats = index;
}

void AccessBuffer::setBeatSize(uint32_t bytes)
{
    switch (bytes) {
    case 1: accessSize = 0; break;
    case 2: accessSize = 1; break;
    case 4: accessSize = 2; break;
    case 8: accessSize = 3; break;
    case 16: accessSize = 4; break;
    default: accessSize = -1; break;
    }
}

} // namespace pv
