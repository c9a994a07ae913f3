/*
 * Supplies a streaming generator with the bytes of one address range, either through a borrowed
 * pointer to a host page or by bus reads into an owned 4096-byte buffer. Both acquirePage() and
 * fillBuffer() send their record through issue(), which tries the FastRAM store first and
 * otherwise uses the region's own channel. Callbacks for a lost channel, a revocation or a page
 * write can drop a borrowed pointer between uses, so data has to be looked at afresh each time.
 */
#include "bus/prefetch_region.h"

#include "bus/access_buffer.h"
#include "bus/channel_bus_master.h"
#include "bus/direct_access_request.h"
#include "bus/downstream_request.h"
#include "bus/master/fast_ram_bus_master.h"
#include "bus/response_status.h"
#include "bus/streaming_transaction_generator_impl.h"

#include <algorithm>

namespace pv {

namespace {

constexpr uint64_t pageMask = 0xFFF;

// A zero-length read asking for a host range.
AccessBuffer hostRangeQuery(bool watchWrites)
{
    AccessBuffer record;
    // With no beats, issue() leaves the generator's carried value alone.
    record.beatCount = 0;
    record.accessSize = -1;
    record.hostRangeFlag = 1;
    record.watchWrites = watchWrites ? 1 : 0;
    return record;
}

} // namespace

PrefetchRegion::PrefetchRegion(StreamingTransactionGeneratorImpl* owner, uint64_t regionFirst, uint64_t regionLast,
                               bool fastRAMEnabled)
    : FastRAM::DMI::Master(fastRAMEnabled, nullptr), generator(owner)
{
    // Any inverted range becomes {1, 0}, for which contains() is false at every address.
    if (regionLast < regionFirst) {
        regionFirst = 1;
        regionLast = 0;
    }
    first = regionFirst;
    last = regionLast;
}

PrefetchRegion::~PrefetchRegion()
{
    if (channel_ != nullptr) {
        Channel<AccessRead>* const channel = channel_;
        // Cleared before the channel is torn down, so that a channelInvalidated() call arriving
        // meanwhile finds no match and cannot release it a second time.
        channel_ = nullptr;
        channel->removeRevokeObserver(this);
        channel->invalidateExcept(this);
        channel->release();
    }
    dropData();
}

Channel<AccessRead>* PrefetchRegion::ensureChannel()
{
    // Made again on the next use after channelInvalidated() has cleared the pointer. The region
    // registers twice, for the channel's loss and for revocations.
    if (channel_ == nullptr) {
        channel_ = new Channel<AccessRead>();
        channel_->prepareForReuse(generator->attributes(), generator->busMaster()->readHandler());
        channel_->addObserver(this);
        channel_->addRevokeObserver(this);
    }
    return channel_;
}

void PrefetchRegion::channelInvalidated(Channel<AccessRead>* channel)
{
    if (channel == channel_) {
        channel_ = nullptr;
        channel->removeRevokeObserver(this);
        channel->release();
    }
    // The grant goes even when the channel is not the current one; an owned buffer stays, as its
    // bytes are a copy.
    dropGrant();
}

void PrefetchRegion::revoke(const ke::range_t<uint64_t>& /*range*/)
{
    dropGrant(); // any revocation drops the whole grant
}

// If the next region starts at 0x3000, an end of 0x3FFF is cut to 0x2FFF, which keeps neighbouring
// regions from overlapping.
uint64_t PrefetchRegion::clipToNext(uint64_t regionLast) const
{
    if (next != nullptr && next->first <= regionLast)
        return next->first - 1;
    return regionLast;
}

bool PrefetchRegion::issue(AccessBuffer& record, uint64_t address)
{
    FastRAM::BusMaster* const store = generator->store();
    const uint64_t bytes = record.accessBytes();
    // The short cut needs FastRAM enabled here, a store, no metadata on the record and the whole
    // access within FastRAM.
    if (fastRAMEnabled && store != nullptr && record.metadata == nullptr && store->isFastRAM(address, bytes)) {
        FastRAM::FastRAMSlab* const slab = store->getSlab(address, this);
        // Without slab memory the channel serves the access.
        if (slab != nullptr) {
            FastRAM::PageAccess page;
            page.master = this;
            page.watch = record.watchWrites != 0;
            const uint8_t* const host =
                slab->accessPage(address, page, page.watch ? FastRAM::PageAccessKind::watch : FastRAM::PageAccessKind::plain);
            // A host range query has no bytes and no data pointer, so it skips the copy.
            if (bytes != 0)
                std::memcpy(record.data, host, bytes);
            record.hostRead = page.host;
            record.setHostRange(ke::range_t<uint64_t>(page.pageBase, page.pageBase + 4095));
            // A page without a host pointer still counts as success for the read; acquirePage()
            // rejects it later by its null pointer.
            record.readResponse = page.host != nullptr ? 1 : 0;
            return true;
        }
    }
    Channel<AccessRead>* const channel = ensureChannel();
    // The carried value is lent to the record for a data read and taken back afterwards, whether
    // or not the read succeeded.
    if (record.beatCount != 0)
        record.carriedValue = generator->getCarriedValue();
    Tx_Result status;
    {
        DownstreamRequest<AccessRead> request(address, &record, channel);
        status = channel->handleRequest(request, false);
    }
    if (record.beatCount != 0)
        generator->setCarriedValue(record.carriedValue);
    return status.status == ResponseStatus::OK;
}

bool PrefetchRegion::acquirePage(uint64_t address)
{
    AccessBuffer record = hostRangeQuery(generator->watchWrites());
    if (!issue(record, address) || record.hostRangeFlag == 0)
        return false;
    // The usable range may start after the host range, so the pointer moves with it: a host range
    // from 0x1000 and a usable range from 0x3000 add 0x2000.
    const ke::range_t<uint64_t> effective = effectiveHostRange(record);
    uint8_t* const pointer =
        record.hostRead != nullptr ? record.hostRead + (effective.first - record.hostRangeFirst) : nullptr;
    // Only exactly one page at a page-aligned host address is accepted. Refusals up to here leave
    // the region's range and data as they were.
    if (pointer == nullptr || effective.isEmpty() || effective.last - effective.first != 4095 ||
        (reinterpret_cast<uintptr_t>(pointer) & pageMask) != 0)
        return false;
    // For a page at 0x2000 and a region starting at 0x2400, data moves up by 0x400 so that data[0]
    // is the byte at first. The end may grow beyond the old last, up to the page end or the next
    // region.
    const uint64_t newFirst = std::max(effective.first, first);
    const uint64_t newLast = clipToNext(effective.last);
    // Must come before the new pointer is stored, since it frees an owned buffer.
    dropData();
    data = pointer + (newFirst - effective.first);
    ownership = Borrowed;
    first = newFirst;
    last = newLast;
    return true;
}

bool PrefetchRegion::fillBuffer(uint64_t address, uint32_t wanted, uint64_t& read)
{
    const uint64_t pageEnd = address | pageMask;
    // The read stops at the region's end, the page's end or the wanted count, whichever is
    // nearest: 64 bytes wanted at 0x1FF0 give 16, up to 0x1FFF. Wanting 0 bytes fails.
    uint64_t readEnd = std::min(last, pageEnd);
    if (wanted != 0)
        readEnd = std::min(readEnd, address + wanted - 1);
    else
        return false;
    // A borrowed pointer is simply overwritten, never freed. An owned buffer is reused with its
    // range unchanged.
    if (data == nullptr || ownership == Borrowed) {
        first = std::max(address & ~pageMask, first);
        last = clipToNext(std::min(last, pageEnd));
        data = new uint8_t[4096];
        ownership = Owned;
    }
    const uint64_t available = readEnd - address + 1;
    AccessBuffer record;
    // The bytes land at the start of the buffer, so data[0] is the byte at address, not at first
    // as with a borrowed page.
    record.data = data;
    record.accessSize = 0;
    record.beatCount = static_cast<uint32_t>(available);
    // On failure read is not set, though the region may already have a new range and buffer.
    if (!issue(record, address))
        return false;
    read = available;
    return true;
}

uint8_t* PrefetchRegion::getDMI(uint64_t base, uint64_t /*size*/)
{
    // Goes straight to the channel, because issue() would turn to the FastRAM store first.
    Channel<AccessRead>* const channel = ensureChannel();
    AccessBuffer record = hostRangeQuery(false);
    Tx_Result status;
    {
        DownstreamRequest<AccessRead> request(first, &record, channel);
        status = channel->handleRequest(request, false);
    }
    if (status.status != ResponseStatus::OK || record.hostRead == nullptr)
        return nullptr;
    // Shifts the pointer from the start of the returned range to base: with a range from 0x1000
    // and base 0x3000 the result is hostRead + 0x2000.
    return record.hostRead - (record.hostRangeFirst - base);
}

} // namespace pv
