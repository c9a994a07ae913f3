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

    void setRevokeObserver(BusMasterObserver* observer);

    ChannelTable<AccessRead> readTable;
    ChannelTable<AccessWrite> writeTable;
    uint64_t payloadContext = 0;
};

} // namespace pv
