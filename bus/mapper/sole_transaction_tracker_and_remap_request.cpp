#include "bus/mapper/sole_transaction_tracker_and_remap_request.h"

#include "bus/channel/channel_handler.h"
#include "bus/channel/end_point_observer.h"
#include "bus/channel/type_translation_tables.h"
#include "bus/direct_access_request.h"
#include "bus/downstream_request.h"

namespace pv {

namespace {

constexpr uint64_t pageMask = ~static_cast<uint64_t>(0xFFF);
constexpr uint64_t evenBits = 0x5555555555555555ull;
constexpr uint64_t oddBits = 0xAAAAAAAAAAAAAAAAull;

} // namespace

bool isCoherentCacheable(const TransactionAttributes& attributes)
{
    const uint32_t shareability = (attributes.attributeWord >> 8) & 3u;
    return (shareability == 1 || shareability == 2) && (attributes.attributeWord & 0xCCu) != 0;
}

template <class A>
SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>>::SoleTransactionTrackerAndRemapRequest(
    DownstreamRequest<A>* routed, int32_t slavePort, bool* remapped)
    : request(routed), remappedFlag(remapped)
{
    attributes = routed->channel->attributes();
    address = routed->address;
    slavePortIndex = slavePort;
    isRead = A::isRead;
    pageBase = address & pageMask;
    channelAttributes = routed->channel->attributesRecord();
    dataless = routed->record->beatCount == 0;
}

template <class A>
SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>>::~SoleTransactionTrackerAndRemapRequest()
{
    Channel<A>& channel = *request->channel;
    for (size_t i = 0; i < channel.handlerCount(); ++i)
        if (channel.handlerAt(i) == this) {
            channel.clearHandlers();
            break;
        }
}

template <class A>
const RemapRequest::CapturedAccess* SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>>::captureTransaction()
{
    applyRemap();
    request->handleWith(this);
    AccessBuffer& record = *request->record;
    savedOperation = record.operationCode();
    const uint8_t* table = request->channel->typeTranslation();
    if (table != nullptr && static_cast<uint32_t>(savedOperation) < typeTableSize) {
        record.setOperationCode(table[savedOperation] & 0x3F);
        responseMask = static_cast<uint8_t>(table[savedOperation] >> 6);
    } else {
        responseMask = 3;
    }
    return &capturedAccess;
}

template <class A>
void SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>>::respond(Tx_Result result)
{
    outcome = Responded;
    response = result;
    request->channel->invalidateAll();
}

template <class A>
Tx_Result SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>>::handle(DownstreamRequest<A>& routed)
{
    capturedAttributes = routed.channel->attributes();
    capturedAccess.address = routed.address;
    capturedAccess.transaction = routed.record;
    capturedAccess.attributes = &capturedAttributes;
    outcome = Captured;
    return Tx_Result(1);
}

template <class A>
void SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>>::applyRemap()
{
    Channel<A>& channel = *request->channel;
    const bool before = isCoherentCacheable(attributes);
    const bool after = isCoherentCacheable(*channelAttributes);
    if (keepOperations)
        channel.setTypeTranslation(typeTablePassThrough);
    else if (!before && after)
        channel.setTypeTranslation(typeTableReadOnce);
    else if (before && !after)
        channel.setTypeTranslation(typeTableNoSnoop);
    else if (before && after && onceOperations)
        channel.setTypeTranslation(typeTableReadOnce);
    if (keepChannelRange)
        return;
    const ke::range_t<uint64_t> up(address & pageMask, (address & pageMask) + 0xFFF);
    const uint64_t down = pageBase & pageMask;
    *remappedFlag = true;
    request->remap(up, down);
}

template <class A>
void SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>>::restoreOperation()
{
    AccessBuffer& record = *request->record;
    record.setOperationCode(savedOperation);
    record.flags &= static_cast<uint8_t>((responseMask << 2) | 0xF3);
}

template <class A>
EndPointObserver<A>* SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>>::directionHandler() const
{
    if constexpr (A::isRead)
        return readHandler();
    else
        return writeHandler();
}

template <class A>
void SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>>::pushExtraHandler(EndPointObserver<A>* handler)
{
    Channel<A>& channel = *request->channel;
    channel.appendHandler(handler);
    if (handler->wantsAddressAdjustment())
        channel.recordAddressAdjustment();
}

template <class A>
Tx_Result SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>>::serveUnrangedChannel(ChannelHandler<A>* handler)
{
    const Tx_Result result = request->handleWith(handler);
    AccessBuffer& record = *request->record;
    if (record.hostRangeFlag == 0)
        return result;
    const ke::range_t<uint64_t> grant = record.hostRange();
    const ke::range_t<uint64_t> window = effectiveHostRange(record);
    uint8_t*& own = A::isRead ? record.hostRead : record.hostWrite;
    uint8_t* other = A::isRead ? record.hostWrite : record.hostRead;
    if (own == nullptr || window.isEmpty())
        return result;
    const uintptr_t moved = reinterpret_cast<uintptr_t>(own) + (window.first - grant.first);
    if (moved == 0)
        return result;
    own = nullptr;
    if (A::isRead) {
        record.hostRegion.flags &= ~evenBits;
        record.readResponse = 0;
    } else {
        record.hostRegion.flags &= ~oddBits;
        record.writeResponse = 0;
    }
    if (other == nullptr || grant.isEmpty())
        record.hostRegion.clear();
    return result;
}

template class SoleTransactionTrackerAndRemapRequest<DownstreamRequest<AccessRead>>;
template class SoleTransactionTrackerAndRemapRequest<DownstreamRequest<AccessWrite>>;

} // namespace pv
