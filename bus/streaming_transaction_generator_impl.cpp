#include "bus/streaming_transaction_generator_impl.h"

#include "bus/channel_bus_master.h"
#include "bus/prefetch_region.h"
#include "bus/streaming_transaction_generator_factory.h"

#include <algorithm>

namespace pv {

StreamingTransactionGeneratorImpl::StreamingTransactionGeneratorImpl(StreamingTransactionGeneratorFactory* factory,
                                                                     ChannelBusMaster* channelSide)
    : factory_(factory), master_(channelSide)
{
}

StreamingTransactionGeneratorImpl::~StreamingTransactionGeneratorImpl()
{
    if (factory_ != nullptr)
        factory_->forget(this);
    destroyRegions();
}

FastRAM::BusMaster* StreamingTransactionGeneratorImpl::store() const
{
    return master_ != nullptr ? master_->fastRam() : nullptr;
}

PrefetchRegion* StreamingTransactionGeneratorImpl::makeRegion(uint64_t first, uint64_t last)
{
    const bool enabled = master_ != nullptr && master_->fastRamEnabled();
    return new PrefetchRegion(this, first, last, enabled);
}

void StreamingTransactionGeneratorImpl::destroyRegions()
{
    while (regions_ != nullptr) {
        PrefetchRegion* const region = regions_;
        regions_ = region->next;
        delete region;
    }
    current_ = nullptr;
    cursorInRegion_ = false;
}

void StreamingTransactionGeneratorImpl::setRange(uint64_t base, uint64_t size)
{
    const uint64_t currentSize = last_ < first_ ? 0 : last_ - first_ + 1;
    if (base == first_ && size == currentSize)
        return;
    destroyRegions();
    if (size == 0 || base + size - 1 < base) {
        first_ = 1;
        last_ = 0;
    } else {
        first_ = base;
        last_ = base + size - 1;
    }
}

void StreamingTransactionGeneratorImpl::setAttributes(const TransactionAttributes& attributes)
{
    attributes_ = attributes;
    destroyRegions();
}

void StreamingTransactionGeneratorImpl::setWriteWatchDisabled(bool disabled)
{
    watchWrites_ = !disabled;
    destroyRegions();
}

void StreamingTransactionGeneratorImpl::seek(uint64_t address)
{
    if (last_ < first_ || address < first_ || address > last_) {
        current_ = nullptr;
        return;
    }
    if (current_ != nullptr && cursorInRegion_)
        current_->dropData();
    if (regions_ == nullptr)
        regions_ = makeRegion(first_, last_);
    if (address < regions_->first) {
        PrefetchRegion* const front = makeRegion(first_, regions_->first - 1);
        front->next = regions_;
        regions_ = front;
    }
    cursor_ = address;
    cursorInRegion_ = false;
    PrefetchRegion* region = regions_;
    while (region != nullptr && !region->contains(address)) {
        PrefetchRegion* const following = region->next;
        if (following != nullptr && following->first == region->last + 1) {
            region = following;
        } else if (following != nullptr) {
            PrefetchRegion* const gap = makeRegion(region->last + 1, following->first - 1);
            gap->next = following;
            region->next = gap;
            region = gap;
        } else if (region->last < last_) {
            region->next = makeRegion(region->last + 1, last_);
            region = region->next;
        } else {
            region = nullptr;
        }
    }
    current_ = region;
}

PrefetchRegion* StreamingTransactionGeneratorImpl::nextRegion(PrefetchRegion* region)
{
    PrefetchRegion* const following = region->next;
    if (following != nullptr && following->first == region->last + 1)
        return following;
    if (following != nullptr) {
        PrefetchRegion* const gap = makeRegion(region->last + 1, following->first - 1);
        gap->next = following;
        region->next = gap;
        return gap;
    }
    if (region->last >= last_)
        return nullptr;
    region->next = makeRegion(region->last + 1, last_);
    return region->next;
}

bool StreamingTransactionGeneratorImpl::next(const uint8_t*& data, uint32_t& length)
{
    // The sequential case: a borrowed page and a cursor that stays in it
    // cost pointer arithmetic only.
    PrefetchRegion* const region = current_;
    if (region != nullptr && region->ownership == PrefetchBuffer::Borrowed && region->data != nullptr) {
        const uint64_t available = region->last - cursor_ + 1;
        const uint32_t delivered = available < length ? static_cast<uint32_t>(available) : length;
        data = region->data + (cursor_ - region->first);
        length = delivered;
        cursor_ += delivered;
        if (cursor_ <= region->last && cursor_ >= region->first && cursor_ >= first_ && cursor_ <= last_) {
            cursorInRegion_ = true;
            return true;
        }
        leaveRegion(region);
        return true;
    }
    return nextSlow(data, length);
}

void StreamingTransactionGeneratorImpl::leaveRegion(PrefetchRegion* region)
{
    cursorInRegion_ = false;
    current_ = nextRegion(region);
}

bool StreamingTransactionGeneratorImpl::nextSlow(const uint8_t*& data, uint32_t& length)
{
    PrefetchRegion* const region = current_;
    if (region == nullptr) {
        data = nullptr;
        length = 0;
        cursorInRegion_ = false;
        return false;
    }
    const uint32_t wanted = length;
    const uint8_t* pointer = nullptr;
    uint64_t available = 0;
    if (region->ownership == PrefetchBuffer::Borrowed && region->data != nullptr) {
        pointer = region->data + (cursor_ - region->first);
        available = region->last - cursor_ + 1;
    } else if (region->acquirePage(cursor_)) {
        if (!region->contains(cursor_)) {
            data = nullptr;
            length = 0;
            return false;
        }
        pointer = region->data + (cursor_ - region->first);
        available = region->last - cursor_ + 1;
    } else if (region->fillBuffer(cursor_, wanted, available)) {
        pointer = region->data;
    } else {
        data = nullptr;
        length = 0;
        return false;
    }
    const uint32_t delivered = static_cast<uint32_t>(std::min<uint64_t>(available, wanted));
    cursor_ += delivered;
    if (region->contains(cursor_) && cursor_ >= first_ && cursor_ <= last_)
        cursorInRegion_ = true;
    else
        leaveRegion(region);
    data = pointer;
    length = delivered;
    return true;
}

} // namespace pv
