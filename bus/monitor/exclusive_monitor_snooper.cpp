/*
 * Handles the accesses that the remap step routed to the monitor, and keeps the register of
 * plain-store channels. Each handler works out the physical address, lets the Impl update or judge
 * the claims, and then passes the access on, unless it is an exclusive store without a matching
 * claim. Snooper files write channels by downstream base and observes them, so the filing follows
 * a channel when it is remapped or goes away.
 */
#include "bus/monitor/exclusive_monitor_snooper.h"

#include "bus/atomic_request.h"
#include "bus/response_status.h"
#include "bus/user_payload_base.h"

#include <cstdint>

namespace pv {

namespace {

constexpr uint32_t kindFarAtomic = 2;

bool isFarAtomic(const TransactionAttributes& attributes) { return attributes.kind() == kindFarAtomic; }

// A far atomic's width is its operand's; any size but 1 to 16 bytes is
// unknown.
int32_t atomicWidthCode(const AccessBuffer& record)
{
    // Codes are the base-two logarithm of the size, so 8 bytes give 3; a record without an operand
    // gives -1.
    if (record.userPayload == nullptr || record.userPayload->second == 0)
        return -1;
    const auto* atomic = reinterpret_cast<const AtomicRequest*>(static_cast<uintptr_t>(record.userPayload->second));
    switch (atomic->size()) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return -1;
    }
}

// The master may not bypass the channel for this access. The memory below
// fills in its offer while it serves the access, so the offer is
// withdrawn again once the access is back.
void withdrawDirectAccess(AccessBuffer& record)
{
    record.hostRead = nullptr;
    record.hostWrite = nullptr;
    // First above last makes the offered range empty.
    record.hostRangeFirst = 1;
    record.hostRangeLast = 0;
    record.hostRegion.flags = 0;
    record.readResponse = 0;
    record.writeResponse = 0;
}

} // namespace

Tx_Result ExclusiveMonitor::Impl::ExclSnooper::handle(DownstreamRequest<AccessRead>& request)
{
    AccessBuffer& record = *request.record;
    const bool atomic = isFarAtomic(request.channel->attributes());
    // Only accesses with data are exclusive loads; a query without data
    // gets no direct access to a monitored granule.
    if (!atomic && record.beatCount == 0)
        return Tx_Result(ResponseStatus::WONTPREFETCH);
    const uint64_t physical = monitorPhysicalAddress(request);
    // The claim table changes before the read goes downstream. The last argument of exclusiveLoad
    // is the channel's downstream base, the same kind of key under which addChannel files write
    // channels; that is how a claim finds the channels to revoke.
    if (atomic)
        impl_->farAtomic(master_id, security, physical, atomicWidthCode(record));
    else
        impl_->exclusiveLoad(master_id, security, physical, record.accessSize, request.address,
                             request.channel->downstreamRange().first);
    withdrawDirectAccess(record);
    const Tx_Result status = request.passOn();
    withdrawDirectAccess(record);
    impl_->traceTransaction(LDREX, *this, physical, record, status.status);
    return status;
}

Tx_Result ExclusiveMonitor::Impl::ExclSnooper::handle(DownstreamRequest<AccessWrite>& request)
{
    AccessBuffer& record = *request.record;
    const uint64_t physical = monitorPhysicalAddress(request);
    // This status stands when no claim matches: the store then never reaches memory, yet the
    // attempt is still traced.
    Tx_Result status(ResponseStatus::EXCLUSIVEABORT);
    if (impl_->exclusiveStore(master_id, security, physical, record.accessSize)) {
        withdrawDirectAccess(record);
        status = request.passOn();
        withdrawDirectAccess(record);
    }
    impl_->traceTransaction(STREX, *this, physical, record, status.status);
    return status;
}

Tx_Result ExclusiveMonitor::Impl::NonExclSnooper::handle(DownstreamRequest<AccessWrite>& request)
{
    // With no monitor in use there is no claim to clear, so the store skips the address
    // calculation and the trace and keeps its direct access offer.
    if (impl_->usedCount() == 0)
        return request.passOn();
    AccessBuffer& record = *request.record;
    const uint64_t physical = monitorPhysicalAddress(request);
    // Claims are judged before the store is passed on. An unwatched store keeps its direct access
    // offer, which is why its channel has to be on file for a later claim to revoke.
    const bool watched = impl_->plainStore(master_id, security, physical, record.accessSize);
    if (watched)
        withdrawDirectAccess(record);
    const Tx_Result status = request.passOn();
    if (watched) {
        withdrawDirectAccess(record);
        impl_->traceTransaction(STORE, *this, physical, record, status.status);
    }
    return status;
}

void ExclusiveMonitor::Impl::NonExclSnooper::handlerPushed(Channel<AccessWrite>* channel)
{
    // The handler is itself a MonitorAttributes, so it serves as the lookup key for the snooper of
    // its own origin.
    impl_->getSnooper(*this)->addChannel(channel);
}

// ---- the filed write channels

ExclusiveMonitor::Impl::Snooper::~Snooper()
{
    for (auto& entry : lists_) {
        ExclusiveMonitorChannelList& list = *entry.second;
        while (!list.empty()) {
            Channel<AccessWrite>* channel = list.back();
            list.popBack();
            // Stops the channel from calling back into a destroyed snooper.
            if (channel != nullptr)
                channel->removeObserver(this);
        }
    }
}

void ExclusiveMonitor::Impl::Snooper::addChannel(Channel<AccessWrite>* channel)
{
    // Indexing creates an empty pointer for a base seen for the first time, and the list is made
    // just below.
    std::unique_ptr<ExclusiveMonitorChannelList>& list = lists_[channel->downstreamRange().first];
    if (!list)
        list.reset(new ExclusiveMonitorChannelList());
    list->pushBack(channel);
    channel->addObserver(this);
}

ExclusiveMonitorChannelList* ExclusiveMonitor::Impl::Snooper::findChannels(uint64_t downstreamBase)
{
    auto found = lists_.find(downstreamBase);
    return found == lists_.end() ? nullptr : found->second.get();
}

void ExclusiveMonitor::Impl::Snooper::removeFrom(uint64_t downstreamBase, Channel<AccessWrite>* channel)
{
    // An unknown base is ignored, so removing a channel that was never filed there does no harm.
    if (ExclusiveMonitorChannelList* list = findChannels(downstreamBase))
        list->erase(channel);
}

void ExclusiveMonitor::Impl::Snooper::channelGone(Channel<AccessWrite>* channel)
{
    // Relies on the channel being filed under its current base, which channelRemapped keeps true.
    removeFrom(channel->downstreamRange().first, channel);
}

void ExclusiveMonitor::Impl::Snooper::channelRemapped(Channel<AccessWrite>* channel, const ChannelRanges& previous)
{
    const Range& now = channel->downstreamRange();
    const Range& before = previous.downstream;
    if (now.first == before.first && now.last == before.last && now.isEmpty() == before.isEmpty())
        return;
    // The channel already reports its new range, so the old base has to come from the previous
    // one. A channel moved from 0x1000 to 0x3000 leaves the list at 0x1000 and is filed again
    // under 0x3000.
    removeFrom(before.first, channel);
    // addChannel registers the observer again; without this step it would be added a second time.
    channel->removeObserver(this);
    addChannel(channel);
}

void ExclusiveMonitor::Impl::Snooper::revokeAll(ExclusiveMonitorChannelList& list, const Range& range)
{
    typename ExclusiveMonitorChannelList::Iteration walk(list);
    for (Channel<AccessWrite>* channel : walk) {
        if (channel != nullptr)
            channel->revokeRange(range);
    }
}

size_t ExclusiveMonitor::Impl::Snooper::channelCount() const
{
    size_t count = 0;
    for (const auto& entry : lists_)
        count += entry.second->liveCount();
    return count;
}

} // namespace pv
