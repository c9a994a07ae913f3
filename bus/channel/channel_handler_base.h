#pragma once
// The side of a channel handler that its two holders (the mapper that made
// it and the remap intermediary it consults) see through their handler
// slot lists.

#include "framework/slot_table.h"

#include <cstdint>

namespace pv {

class ChannelHandlerBase {
public:
    // A holder of a handler slot list. Destroying it tells nobody: a holder
    // whose handlers may outlive it empties its list first.
    class Observer {
    public:
        typedef ke::SlotTable<ChannelHandlerBase*, 4> HandlerSlots;

        virtual ~Observer() = default;
        // A handler of the list saw reset generations move during an access.
        virtual void resetDuringAccess(bool /*intermediary*/, bool /*interconnect*/, bool /*slave*/) {}

        HandlerSlots channelHandlers;
    };

    virtual ~ChannelHandlerBase() = default;
    // Stops consulting the intermediary and invalidates the upstream channel.
    virtual void detach() = 0;
    // The bus map below changed over [base, base + size - 1].
    virtual void revokeDownstreamRange(uint64_t base, uint64_t size) = 0;
    // The holder was reset.
    virtual void intermediaryReset() = 0;
    // The mapper that made the handler is going: the handler leaves its
    // list, detaches and lets go of the channel that leads out through the
    // mapper's port, so that nothing it does later reaches the mapper.
    virtual void mapperDestroyed() = 0;
};

} // namespace pv
