/*
 * Sends a bus master's accesses through cached channels, one table per direction, after a page
 * check that can refuse them first. The tables give new channels this object's base-class handler,
 * which forwards requests to the bus port. In the other direction, the port's map-change signal
 * arrives in busMapChanged and revokes what both tables have cached.
 */
#include "bus/channel_bus_master.h"

#include "bus/access_buffer.h"
#include "bus/bus.h"
#include "bus/page_check.h"
#include "bus/response_status.h"
#include "bus/transaction_attributes.h"
#include "bus/user_payload_base.h"

namespace pv {

ChannelBusMaster::ChannelBusMaster(Bus* busPort) : ChannelBusMasterUncached(busPort)
{
    if (busPort != nullptr)
        busPort->busMapChanged.bind<&ChannelBusMaster::busMapChanged>(this);
}

ChannelBusMaster::~ChannelBusMaster()
{
    // Takes the observer off the cached channels before the tables are destroyed, so a channel
    // kept alive by another reference no longer points at it.
    setRevokeObserver(nullptr);
}

ChannelResult<AccessRead> ChannelBusMaster::read(uint64_t address, AccessBuffer& buffer,
                                                 const TransactionAttributes& attributes)
{
    // A refused access never reaches the table, so no channel is looked up or created for it.
    if (!passesPageCheck(address, buffer))
        return ChannelResult<AccessRead>{Tx_Result(ResponseStatus::ABORT), nullptr};
    return readTable.findOrCreate(readHandler(), address, buffer, attributes);
}

ChannelResult<AccessWrite> ChannelBusMaster::write(uint64_t address, AccessBuffer& buffer,
                                                   const TransactionAttributes& attributes)
{
    if (!passesPageCheck(address, buffer))
        return ChannelResult<AccessWrite>{Tx_Result(ResponseStatus::ABORT), nullptr};
    return writeTable.findOrCreate(writeHandler(), address, buffer, attributes);
}

bool ChannelBusMaster::sendUserPayload(uint64_t first, uint64_t second, const TransactionAttributes& attributes,
                                       uint64_t address, void* metadata)
{
    UserPayloadBase payload(first, second, 2);
    AccessBuffer buffer;
    buffer.beatCount = 0;
    buffer.hostRangeFlag = 1;
    buffer.userPayload = &payload;
    buffer.metadata = metadata;
    // The carried value goes down in the record and is read back after the call, so a change made
    // on the way goes out with the next payload.
    buffer.carriedValue = payloadContext;
    readTable.findOrCreate(readHandler(), address, buffer, attributes);
    payloadContext = buffer.carriedValue;
    return true;
}

void ChannelBusMaster::busMapChanged(uint64_t base, uint64_t size)
{
    // Stays empty unless a branch below fills it. Base 0x1000 with size 0x1000 gives [0x1000,
    // 0x1FFF]; base 0xFFFFFFFFFFFFF000 with size 0x2000 wraps to 0xFFF, below the base, and stays
    // empty.
    ke::range_t<uint64_t> range;
    // (0, all ones) is the whole space, the last byte included.
    if (base == 0 && size == ~uint64_t(0))
        range = ke::range_t<uint64_t>::whole();
    else if (size != 0 && base + (size - 1) >= base)
        range = ke::range_t<uint64_t>(base, base + (size - 1));
    // Called even with an empty range, because revokeRange also disables channels whose first
    // request is in flight, whatever their address.
    readTable.revokeRange(range);
    writeTable.revokeRange(range);
}

void ChannelBusMaster::resetChannels()
{
    readTable.resetChannels();
    writeTable.resetChannels();
}

void ChannelBusMaster::setRevokeObserver(BusMasterObserver* observer)
{
    readTable.setRevokeObserver(observer);
    writeTable.setRevokeObserver(observer);
}

} // namespace pv
