#pragma once
// The handler a mapper puts on a channel whose remap decision names an
// intermediary: every access of the channel goes to the intermediary with
// this handler as its generator, and the generator carries it down through
// a channel of its own (the downstream channel) whose only handler calls the
// chosen output port's "doReadAccess" or "doWriteAccess".
//
// Lifetime: two references at first, one of the upstream channel (given
// back when that channel is destroyed and empty), one of the mapper (given
// back right after resume); an access holds one more.

#include "bus/access_buffer.h"
#include "bus/channel/access_direction.h"
#include "bus/channel/bus_master_observer.h"
#include "bus/channel/channel.h"
#include "bus/channel/channel_handler_base.h"
#include "bus/channel/remap_context_transaction_generator.h"
#include "framework/fixed_vector.h"

#include <cstdint>

namespace pv {

class Bus;
class RemapRequest;
class RemapTransactionIntermediary;

template <class A>
class ChannelHandler : public Channel<A>::Handler,
                       public Channel<A>::Observer,
                       public Channel<A>::DestroyedAndEmptyObserver,
                       public BusMasterObserver,
                       public RemapContextTransactionGenerator,
                       public ChannelHandlerBase {
public:
    typedef ke::range_t<uint64_t> Range;

    enum ResumeState : uint32_t { Made = 0, GoneBeforeResume = 1, Resumed = 2 };

    // The only handler of the downstream channel: out through the port.
    class forward_downstream_handler_t : public Channel<A>::Handler {
    public:
        Tx_Result handle(DownstreamRequest<A>& request) override;
        Bus* port = nullptr;
    };

    ChannelHandler(ChannelHandlerBase::Observer* mapperSlots, ChannelHandlerBase::Observer* intermediarySlots,
                   Bus* outputPort, Channel<A>* upstreamChannel, const RemapRequest& request);
    ChannelHandler(const ChannelHandler&) = delete;
    ChannelHandler& operator=(const ChannelHandler&) = delete;

    // Called once by the mapper after the first request was served.
    void resume();

    // --- Channel<A>::Handler
    Tx_Result handle(DownstreamRequest<A>& request) override;
    // --- Channel<A>::Observer
    void channelInvalidated(Channel<A>* channel) override;
    // --- Channel<A>::DestroyedAndEmptyObserver
    void channelDestroyedAndEmpty(Channel<A>* channel) override;
    // --- BusMasterObserver (of the downstream channel)
    void revoke(const Range& range) override;
    void resetOccurred(bool upstream, bool interconnect, bool slave) override;
    // --- RemapContextTransactionGenerator
    Tx_Result access(Tx_Result& status, uint64_t address, AccessBuffer& buffer, bool keepDirectAccess) override;
    void retain() override;
    void release() override;
    // --- ChannelHandlerBase
    void detach() override;
    void revokeDownstreamRange(uint64_t base, uint64_t size) override;
    void intermediaryReset() override;
    void mapperDestroyed() override;

    // State, for the holders and the tests.
    const Range& window() const { return window_; }
    Channel<A>* upstreamChannel() const { return upstream_; }
    Channel<A>* downstreamChannel() const { return downstream_; }
    RemapTransactionIntermediary* intermediary() const { return intermediary_; }
    uint32_t resumeState() const { return resumeState_; }
    uint32_t revokeCount() const { return revokeCount_; }
    uint32_t intermediaryResetCount() const { return intermediaryResetCount_; }
    uint32_t referenceCount() const { return references_; }
    bool refusing() const { return refusing_; }

private:
    ~ChannelHandler() override;

    // A new downstream channel with the forwarding handler as its only one.
    Channel<A>* makeFreshChannel();
    // Decides about a fresh channel after its first request (adopt or drop);
    // answers whether it was adopted.
    bool settleFreshChannel(Channel<A>* channel);
    static void clearDirectAccess(AccessBuffer& buffer);
    // Lets go of the channel leading out through the mapper's port, telling its
    // other handlers it is no longer valid.
    void releaseDownstream();

    TransactionAttributes downstreamAttributes_;
    ChannelHandlerBase::Observer* mapperSlots_;
    uint64_t mapperIndex_ = 0;
    ChannelHandlerBase::Observer* intermediarySlots_;
    uint64_t intermediaryIndex_ = 0;
    forward_downstream_handler_t forward_;
    Channel<A>* upstream_;
    Channel<A>* downstream_ = nullptr;
    Range window_;
    RemapTransactionIntermediary* intermediary_;
    uint32_t resumeState_ = Made;
    uint32_t revokeCount_ = 0;
    uint32_t intermediaryResetCount_ = 0;
    ke::FixedVector<Channel<A>*, 4> goneChannels_;
    bool refusing_ = false;
    uint32_t references_ = 2;
};

} // namespace pv
