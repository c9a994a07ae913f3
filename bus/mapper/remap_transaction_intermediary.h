#pragma once
// A component that a remap decision puts in the path of a channel: every
// access of the channel is given to it with the handler's generator, and it
// decides, records or refuses before carrying the access down.

#include "bus/channel/channel_handler_base.h"
#include "bus/tx_result.h"

#include <cstdint>

namespace pv {

class AccessBuffer;
class RemapContextTransactionGenerator;

class RemapTransactionIntermediary {
public:
    // The list of the handlers that consult the intermediary. Destroying it
    // detaches every live handler.
    class private_state_t : public ChannelHandlerBase::Observer {
    public:
        private_state_t() = default;
        ~private_state_t() override;
        private_state_t(const private_state_t&) = delete;
        private_state_t& operator=(const private_state_t&) = delete;
    };

    virtual Tx_Result read(Tx_Result& status, uint64_t address, AccessBuffer& buffer,
                           RemapContextTransactionGenerator* generator) = 0;
    virtual Tx_Result write(Tx_Result& status, uint64_t address, AccessBuffer& buffer,
                            RemapContextTransactionGenerator* generator) = 0;
    // The handler's upstream channel is gone: the generator serves no more.
    virtual void handlerDone(RemapContextTransactionGenerator* /*generator*/) {}
    virtual ~RemapTransactionIntermediary() = default;

    private_state_t state;
};

} // namespace pv
