#pragma once
// The request that "doReadAccess" and "doWriteAccess" carry down the bus
// for one access: the address as seen at the current point of the route,
// the access record, the channel it travels on and the index of the next
// handler of the channel's stack to run (0 until a handler takes it).
// The request holds one reference on its channel while it lives.

#include "bus/access_buffer.h"
#include "bus/channel/channel.h"
#include "bus/tx_result.h"

#include <cstdint>

namespace pv {

template <class A>
class DownstreamRequest {
public:
    typedef ke::range_t<uint64_t> Range;

    // `upstreamAddress` is moved into the channel's downstream addresses.
    DownstreamRequest(uint64_t upstreamAddress, AccessBuffer* accessRecord, Channel<A>* accessChannel)
        : address(accessChannel->toDownstream(upstreamAddress)), record(accessRecord), channel(accessChannel)
    {
        channel->addReference();
    }
    ~DownstreamRequest() { channel->release(); }
    DownstreamRequest(const DownstreamRequest&) = delete;
    DownstreamRequest& operator=(const DownstreamRequest&) = delete;

    // Pushes the handler on the channel and lets the head serve the request,
    // the operation code translated through the channel's table meanwhile.
    // A channel that covered no address keeps no handler afterwards.
    Tx_Result handleWith(typename Channel<A>::Handler* handler);

    // Adds newBase - range.first to the address and remaps the channel.
    void remap(const Range& range, uint64_t newBase)
    {
        address += newBase - range.first;
        channel->remap(range, newBase);
    }

    // Hands the request to the next handler of the stack.
    Tx_Result passOn()
    {
        const uint32_t index = nextHandler++;
        return channel->handlerAt(index)->handle(*this);
    }

    bool handled() const { return nextHandler != 0; }

    uint64_t address;
    AccessBuffer* record;
    Channel<A>* channel;
    uint32_t nextHandler = 0;
};

template <class A>
Tx_Result DownstreamRequest<A>::handleWith(typename Channel<A>::Handler* handler)
{
    Channel<A>& target = *channel;
    const bool coveredNothing = target.upstreamRange().isEmpty();
    const int32_t code = record->operationCode();
    uint32_t keptResponseBits = 3;
    const uint8_t* table = target.typeTranslation();
    // A code outside the table is passed on untranslated.
    if (table != nullptr && static_cast<uint32_t>(code) < typeTableSize) {
        record->setOperationCode(table[code] & 0x3F);
        keptResponseBits = table[code] >> 6;
    }
    target.pushHandler(handler);
    nextHandler = 1;
    const Tx_Result result = target.handlerAt(0)->handle(*this);
    if (coveredNothing)
        target.clearHandlers();
    record->setOperationCode(code);
    record->flags &= static_cast<uint8_t>((keptResponseBits << 2) | 0xF3);
    return result;
}

} // namespace pv
