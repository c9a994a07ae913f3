/*
 * Asks for direct host access by sending a zero-beat access through the master's channel table,
 * then turns the returned record and status into a descriptor. The request head is copied into the
 * record and back, so changes made on the way reach the caller. The descriptor's range combines
 * the two ranges in the record, and its pointer is moved to match the first address of the result.
 */
#include "bus/direct_access_request.h"

#include "bus/access_buffer.h"
#include "bus/channel_bus_master.h"
#include "bus/direct_access_descriptor.h"
#include "bus/request_head.h"
#include "bus/response_status.h"

namespace pv {

bool requestDirectAccess(ChannelBusMaster* master, bool isRead, const TransactionAttributes& attributes,
                         RequestHead& head, uint64_t address, DirectAccessDescriptor& descriptor,
                         UserPayloadBase* payload)
{
    AccessBuffer record;
    record.beatCount = 0;
    record.hostRangeFlag = 1;
    record.operation = head.operation;
    record.second = head.second;
    record.flags = head.flags;
    record.userPayload = payload;
    Tx_Result status;
    // With no master nothing is sent: the status keeps its default and the descriptor is filled
    // from the record as set up above.
    if (master != nullptr) {
        if (isRead)
            status = master->readTable.findOrCreate(master->readHandler(), address, record, attributes).status;
        else
            status = master->writeTable.findOrCreate(master->writeHandler(), address, record, attributes).status;
    }
    head.operation = record.operation;
    head.second = record.second;
    head.flags = record.flags;
    return fillDirectAccessDescriptor(isRead, status, record, descriptor);
}

ke::range_t<uint64_t> effectiveHostRange(const AccessBuffer& record)
{
    const ke::range_t<uint64_t> hostRange = record.hostRange();
    const ke::range_t<uint64_t> region = record.hostRegion.range();
    // An empty range on either side means no restriction from that side, not an empty result.
    if (region.isEmpty())
        return hostRange;
    if (hostRange.isEmpty())
        return region;
    // For example, [0x1000, 0x1FFF] and [0x1800, 0x27FF] give [0x1800, 0x1FFF].
    return hostRange.intersect(region);
}

bool fillDirectAccessDescriptor(bool isRead, Tx_Result status, const AccessBuffer& record,
                                DirectAccessDescriptor& descriptor)
{
    typedef ke::range_t<uint64_t> Range;
    // requestDirectAccess sends the flag as 1; a record that comes back with 0 gets an empty
    // range, which rules out a grant.
    const Range effective = record.hostRangeFlag != 0 ? effectiveHostRange(record) : Range();
    const auto moved = [&](uint8_t* pointer) -> uint8_t* {
        // With a host range from 0x1000 and an effective range from 0x1800, the pointer moves on
        // by 0x800 bytes. Null must stay null, because the tests below take it as no access.
        return pointer == nullptr ? nullptr : pointer + (effective.first - record.hostRangeFirst);
    };
    uint8_t* const readPointer = moved(record.hostRead);
    uint8_t* const writePointer = moved(record.hostWrite);
    uint8_t* const pointer = isRead ? readPointer : writePointer;
    uint8_t* const other = isRead ? writePointer : readPointer;
    const bool granted = status.status == ResponseStatus::OK && pointer != nullptr && effective.isNotEmpty();

    // The range is written even without a grant, so callers must go by the answer or the pointer.
    descriptor.first = effective.first;
    descriptor.last = effective.last;
    descriptor.pointer = granted ? pointer : nullptr;
    const uint32_t ownKind = isRead ? 1u : 2u;
    if (granted)
        descriptor.kind = other != nullptr ? 3u : ownKind;
    else
        descriptor.kind = record.hostRangeAnswered != 0 ? 3u : ownKind;
    descriptor.further[0] = granted ? record.further[0] : 0;
    descriptor.further[1] = granted ? record.further[1] : 0;
    return granted;
}

} // namespace pv
