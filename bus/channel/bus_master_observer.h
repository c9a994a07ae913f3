#pragma once
// Told by a channel of ranges whose direct access is withdrawn and of resets
// on the channel's path that happened while a request was handled.

#include "bus/address_range.h"

#include <cstdint>

namespace pv {

class BusMasterObserver {
public:
    // The range in the channel's upstream (master-side) addresses.
    virtual void revoke(const ke::range_t<uint64_t>& range) = 0;
    // Which reset generations of the channel moved: the upstream side (a
    // master or an intermediary), the interconnect, the slave side.
    virtual void resetOccurred(bool upstream, bool interconnect, bool slave) = 0;
    virtual ~BusMasterObserver() = default;
};

} // namespace pv
