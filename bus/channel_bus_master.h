#pragma once
// The channel side of a bus master: the tables of the channels it has
// obtained, one per direction, and the slow paths of its generators.

#include "bus/channel/access_direction.h"
#include "bus/channel_bus_master_uncached.h"
#include "bus/channel_result.h"
#include "bus/channel_table.h"

#include <cstdint>

namespace pv {

class AccessBuffer;
class BusMasterObserver;
class TransactionAttributes;

class ChannelBusMaster : public ChannelBusMasterUncached {
public:
    explicit ChannelBusMaster(Bus* busPort);
    ~ChannelBusMaster() override;

    // The page check, then the read table.
    ChannelResult<AccessRead> read(uint64_t address, AccessBuffer& buffer, const TransactionAttributes& attributes);
    // The page check, then the write table.
    ChannelResult<AccessWrite> write(uint64_t address, AccessBuffer& buffer, const TransactionAttributes& attributes);

    // Carries (first, second) as a user payload of kind 2 down the read
    // path in a zero-beat access with the metadata pointer and this
    // master's carried value; answers true.
    virtual bool sendUserPayload(uint64_t first, uint64_t second, const TransactionAttributes& attributes,
                                 uint64_t address, void* metadata);

    // The observer both tables tell of revoked ranges, moved onto every
    // cached channel and into maps made later.
    void setRevokeObserver(BusMasterObserver* observer);

    // Bound to the bus port's "busMapChanged": the range [base, base +
    // size - 1] (empty for size 0 or a sum that wraps; (0, all ones) is the
    // whole space) is revoked in the read table, then in the write table.
    void busMapChanged(uint64_t base, uint64_t size);
    // Advances the master reset count of every cached channel by one.
    void resetChannels();

    ChannelTable<AccessRead> readTable;
    ChannelTable<AccessWrite> writeTable;
    uint64_t payloadContext = 0;
};

} // namespace pv
