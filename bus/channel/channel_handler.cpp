#include "bus/channel/channel_handler.h"

#include "bus/bus.h"
#include "bus/downstream_request.h"
#include "bus/mapper/remap_request.h"
#include "bus/mapper/remap_transaction_intermediary.h"
#include "bus/response_status.h"

namespace pv {

namespace {

template <class A>
struct Direction;

template <>
struct Direction<AccessRead> {
    static Tx_Result ask(RemapTransactionIntermediary* intermediary, Tx_Result& status, uint64_t address,
                         AccessBuffer& buffer, RemapContextTransactionGenerator* generator)
    {
        return *intermediary->read(&status, address, &buffer, generator);
    }
    static Tx_Result forward(Bus* port, DownstreamRequest<AccessRead>& request) { return port->doReadAccess(&request); }
};

template <>
struct Direction<AccessWrite> {
    static Tx_Result ask(RemapTransactionIntermediary* intermediary, Tx_Result& status, uint64_t address,
                         AccessBuffer& buffer, RemapContextTransactionGenerator* generator)
    {
        return *intermediary->write(&status, address, &buffer, generator);
    }
    static Tx_Result forward(Bus* port, DownstreamRequest<AccessWrite>& request) { return port->doWriteAccess(&request); }
};

} // namespace

template <class A>
Tx_Result ChannelHandler<A>::forward_downstream_handler_t::handle(DownstreamRequest<A>& request)
{
    return Direction<A>::forward(port, request);
}

template <class A>
ChannelHandler<A>::ChannelHandler(ChannelHandlerBase::Observer* mapperSlots,
                                  ChannelHandlerBase::Observer* intermediarySlots, Bus* outputPort,
                                  Channel<A>* upstreamChannel, const RemapRequest& request)
    : mapperSlots_(mapperSlots), intermediarySlots_(intermediarySlots), upstream_(upstreamChannel),
      intermediary_(request.intermediary)
{
    static_cast<RemapRequestAttributes&>(*this) = request;
    downstreamAttributes_ = request.channelAttributes != nullptr ? *request.channelAttributes : request.attributes;
    mapperIndex_ = mapperSlots_->channelHandlers.insertSlot(this);
    intermediaryIndex_ = intermediarySlots_->channelHandlers.insertSlot(this);
    forward_.port = outputPort;
    if (upstream_ != nullptr)
        upstream_->addDestroyedAndEmptyObserver(this);
}

template <class A>
void ChannelHandler<A>::releaseDownstream()
{
    if (downstream_ == nullptr)
        return;
    Channel<A>* channel = downstream_;
    downstream_ = nullptr;
    channel->removeRevokeObserver(this);
    channel->invalidateExcept(this);
    channel->release();
}

template <class A>
ChannelHandler<A>::~ChannelHandler()
{
    if (upstream_ != nullptr) {
        upstream_->removeDestroyedAndEmptyObserver(this);
        upstream_->invalidateExcept(this);
    }
    releaseDownstream();
    goneChannels_.releaseHeap();
    if (intermediarySlots_ != nullptr)
        intermediarySlots_->channelHandlers.freeSlot(intermediaryIndex_);
    if (mapperSlots_ != nullptr)
        mapperSlots_->channelHandlers.freeSlot(mapperIndex_);
}

template <class A>
Tx_Result ChannelHandler<A>::handle(DownstreamRequest<A>& request)
{
    ++references_;
    Tx_Result status;
    if (intermediary_ != nullptr)
        Direction<A>::ask(intermediary_, status, request.address, *request.record, this);
    else
        access(status, request.address, *request.record, false);
    release();
    return status;
}

template <class A>
void ChannelHandler<A>::clearDirectAccess(AccessBuffer& buffer)
{
    buffer.hostRead = nullptr;
    buffer.hostWrite = nullptr;
    buffer.hostRegion.flags = 0;
    buffer.hostRangeFlag = 0;
    buffer.watchWrites = 0;
    buffer.hostRangeAnswered = 0;
    buffer.readResponse = 0;
    buffer.writeResponse = 0;
    buffer.hostRangeFirst = 1;
    buffer.hostRangeLast = 0;
    buffer.hostRegion.clear();
}

template <class A>
Channel<A>* ChannelHandler<A>::makeFreshChannel()
{
    Channel<A>* channel = new Channel<A>();
    channel->prepareForReuse(downstreamAttributes_, &forward_);
    channel->addObserver(this);
    return channel;
}

template <class A>
Tx_Result ChannelHandler<A>::access(Tx_Result& status, uint64_t address, AccessBuffer& buffer, bool keepDirectAccess)
{
    if (refusing_) {
        status = Tx_Result(ResponseStatus::ABORT);
        return status;
    }
    if (!keepDirectAccess) {
        buffer.hostRead = nullptr;
        buffer.hostWrite = nullptr;
        buffer.hostRangeFirst = 1;
        buffer.hostRangeLast = 0;
        buffer.hostRangeFlag = 0;
        buffer.watchWrites = 0;
    }
    const bool fresh = downstream_ == nullptr;
    Channel<A>* channel = fresh ? makeFreshChannel() : downstream_;
    Tx_Result result;
    {
        DownstreamRequest<A> request(address, &buffer, channel);
        ++references_;
        const uint32_t revokesBefore = revokeCount_;
        const uint32_t resetsBefore = intermediaryResetCount_;
        result = channel->handleRequest(request, false);
        if (channel != downstream_) {
            bool kept = false;
            if (fresh && intermediaryResetCount_ != resetsBefore)
                channel->advanceUpstreamReset();
            if (goneChannels_.erase(channel)) {
                if (fresh)
                    channel->release();
            } else if (fresh) {
                if (downstream_ == nullptr && channel->upstreamRange().isNotEmpty() && revokeCount_ == revokesBefore &&
                    intermediaryResetCount_ == resetsBefore) {
                    downstream_ = channel;
                    channel->addRevokeObserver(this);
                    kept = true;
                    if (upstream_ != nullptr && window_.isNotEmpty() &&
                        channel->upstreamRange().intersect(window_) != window_)
                        upstream_->invalidateAll();
                } else {
                    channel->release();
                }
            }
            if (!kept) {
                channel->invalidateExcept(this);
                clearDirectAccess(buffer);
            }
        }
        if (!keepDirectAccess)
            clearDirectAccess(buffer);
        release();
    }
    status = result;
    return status;
}

template <class A>
void ChannelHandler<A>::resume()
{
    if (resumeState_ == GoneBeforeResume && intermediary_ != nullptr)
        intermediary_->channelReleased(this);
    resumeState_ = Resumed;
    if (upstream_ == nullptr)
        return;
    if (downstream_ != nullptr && downstream_->upstreamRange().isNotEmpty())
        window_ = downstream_->upstreamRange();
    else
        window_ = Range::fromStartAndSize(pageBase & ~static_cast<uint64_t>(0xFFF), 4096);
    upstream_->remap(window_, window_.first);
}

template <class A>
void ChannelHandler<A>::channelInvalidated(Channel<A>* channel)
{
    if (channel == downstream_) {
        downstream_ = nullptr;
        channel->removeRevokeObserver(this);
        channel->release();
    } else {
        goneChannels_.pushBack(channel);
    }
}

template <class A>
void ChannelHandler<A>::channelDestroyedAndEmpty(Channel<A>* /*channel*/)
{
    if (resumeState_ != Resumed)
        resumeState_ = GoneBeforeResume;
    else if (intermediary_ != nullptr)
        intermediary_->channelReleased(this);
    upstream_ = nullptr;
    release();
}

template <class A>
void ChannelHandler<A>::revoke(const Range& range)
{
    if (upstream_ != nullptr)
        upstream_->revokeRange(range);
}

template <class A>
void ChannelHandler<A>::resetOccurred(bool upstream, bool interconnect, bool slave)
{
    if (intermediarySlots_ != nullptr)
        intermediarySlots_->resetDuringAccess(upstream, interconnect, slave);
    if (mapperSlots_ != nullptr)
        mapperSlots_->resetDuringAccess(upstream, interconnect, slave);
}

template <class A>
void ChannelHandler<A>::retain()
{
    ++references_;
    if (keepChannelRange)
        refusing_ = true;
}

template <class A>
void ChannelHandler<A>::release()
{
    if (--references_ == 0)
        delete this;
}

template <class A>
void ChannelHandler<A>::detach()
{
    if (references_ == 0)
        return;
    intermediary_ = nullptr;
    if (intermediarySlots_ != nullptr) {
        intermediarySlots_->channelHandlers.freeSlot(intermediaryIndex_);
        intermediarySlots_ = nullptr;
    }
    if (upstream_ != nullptr)
        upstream_->invalidateAll();
}

template <class A>
void ChannelHandler<A>::revokeDownstreamRange(uint64_t base, uint64_t size)
{
    ++revokeCount_;
    // (0, all ones) names the whole space, its last byte included.
    const Range changed = base == 0 && size == ~static_cast<uint64_t>(0) ? Range::whole()
                                                                         : Range::fromStartAndSize(base, size);
    if (downstream_ != nullptr && changed.isNotEmpty() && downstream_->upstreamRange().isNotEmpty() &&
        downstream_->upstreamRange().intersect(changed).isNotEmpty())
        downstream_->invalidateAll();
}

template <class A>
void ChannelHandler<A>::intermediaryReset()
{
    // For the upstream channel the mapper is the slave side; for the
    // downstream channel it is the upstream side.
    if (upstream_ != nullptr)
        upstream_->advanceSlaveReset();
    ++intermediaryResetCount_;
    if (downstream_ != nullptr)
        downstream_->advanceUpstreamReset();
}

template <class A>
void ChannelHandler<A>::mapperDestroyed()
{
    if (references_ == 0 || mapperSlots_ == nullptr)
        return;
    // Detaching may give back the upstream channel's reference; this one
    // keeps the handler until it is done.
    ++references_;
    mapperSlots_->channelHandlers.freeSlot(mapperIndex_);
    mapperSlots_ = nullptr;
    // The output port goes with the mapper: any later access is refused.
    refusing_ = true;
    detach();
    releaseDownstream();
    forward_.port = nullptr;
    release();
}

template class ChannelHandler<AccessRead>;
template class ChannelHandler<AccessWrite>;

} // namespace pv
