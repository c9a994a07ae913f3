#pragma once
// One prefetch region of a streaming generator: its range and data, the
// region's own read channel (made on first use) and its FastRAM master
// part. Any revocation on its channel, a page write or the channel's loss
// drops a borrowed pointer.

#include "bus/channel/access_direction.h"
#include "bus/channel/bus_master_observer.h"
#include "bus/channel/channel.h"
#include "bus/fastram/dmi_master.h"
#include "bus/prefetch_buffer.h"

#include <cstdint>

namespace pv {

class AccessBuffer;
class StreamingTransactionGeneratorImpl;

class PrefetchRegion : public PrefetchBuffer,
                       public Channel<AccessRead>::Observer,
                       public BusMasterObserver,
                       public FastRAM::DMI::Master {
public:
    PrefetchRegion(StreamingTransactionGeneratorImpl* generator, uint64_t first, uint64_t last, bool fastRAMEnabled);
    ~PrefetchRegion() override;
    PrefetchRegion(const PrefetchRegion&) = delete;
    PrefetchRegion& operator=(const PrefetchRegion&) = delete;

    void channelInvalidated(Channel<AccessRead>* channel) override;
    void revoke(const ke::range_t<uint64_t>& range) override;
    void resetOccurred(bool, bool, bool) override {}
    uint8_t* getDMI(uint64_t base, uint64_t size) override;
    void pageWritten(uint64_t, uint64_t) override { dropGrant(); }

    // Sends the record for `address`: FastRAM when it may, else through the
    // region's channel. True when it succeeded.
    bool issue(AccessBuffer& record, uint64_t address);
    // A one-page grant at the address; true when the region took it.
    bool acquirePage(uint64_t address);
    // A bus read into the region's buffer of up to `wanted` bytes at the
    // address (within the region and its page); `read` the bytes read.
    bool fillBuffer(uint64_t address, uint32_t wanted, uint64_t& read);

    Channel<AccessRead>* channel() const { return channel_; }

    StreamingTransactionGeneratorImpl* const generator;
    PrefetchRegion* next = nullptr;

private:
    Channel<AccessRead>* ensureChannel();
    // One below the next region's first when the next region would overlap.
    uint64_t clipToNext(uint64_t last) const;

    Channel<AccessRead>* channel_ = nullptr;
};

} // namespace pv
