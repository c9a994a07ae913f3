#pragma once
// The remap request a mapper builds on its stack for one access: the
// question for the owner, and the channel handler that captures the
// transaction when the owner asks to see it as the downstream side will.
// It also applies the owner's answer to the access's channel.

#include "bus/channel/channel.h"
#include "bus/mapper/remap_request.h"

#include <cstdint>

namespace pv {

template <class A>
class ChannelHandler;
template <class A>
class DownstreamRequest;
template <class A>
class EndPointObserver;

template <class Request>
class SoleTransactionTrackerAndRemapRequest;

template <class A>
class SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>> : public RemapRequest,
                                                                    public Channel<A>::Handler {
public:
    SoleTransactionTrackerAndRemapRequest(DownstreamRequest<A>* routed, int32_t slavePort, bool* remapped);
    // Leaves no pointer to itself on the channel's handler stack.
    ~SoleTransactionTrackerAndRemapRequest() override;

    const CapturedAccess* captureTransaction() override;
    void respond(Tx_Result result) override;
    // Captures the access (answers OK without moving data).
    Tx_Result handle(DownstreamRequest<A>& routed) override;

    // The operation table for the owner's attribute change, then the
    // channel narrowed to the access's page and moved onto pageBase (unless
    // keepChannelRange).
    void applyRemap();
    // After a capture or an answer: the saved operation code back and the
    // response bits the table allows.
    void restoreOperation();
    EndPointObserver<A>* directionHandler() const;
    // Appends the handler to the channel's stack (a provisional head goes
    // first) and records the address adjustment when it asks for it.
    void pushExtraHandler(EndPointObserver<A>* handler);
    // Runs the request through a new handler on a channel that covers
    // nothing, withdrawing any host pointer of this direction that the
    // grant would pass on.
    Tx_Result serveUnrangedChannel(ChannelHandler<A>* handler);

    int32_t savedOperation = 21; // NoOperation
    uint8_t responseMask = 0;
    DownstreamRequest<A>* request;
    Tx_Result response;
    bool* remappedFlag;
    CapturedAccess capturedAccess;
    TransactionAttributes capturedAttributes;
};

// Attributes are coherent-cacheable when shared (inner or outer) and some
// allocate bit is set.
bool isCoherentCacheable(const TransactionAttributes& attributes);

} // namespace pv
