#pragma once
// A component that a remap decision puts in the path of a channel: every
// access of the channel is given to it with the handler's generator, and it
// decides, records or refuses before carrying the access down.
//
// To let an access proceed, call generator->access(*result, address,
// *transaction, keepGrant) and answer its result; to stop it, store the
// code in *result and answer result without calling the generator. Both
// run inside the master's access and must not delete the intermediary.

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

        // Tells every live handler to detach; each leaves the list.
        void detachAll();
    };

    RemapTransactionIntermediary();
    virtual ~RemapTransactionIntermediary();
    RemapTransactionIntermediary(const RemapTransactionIntermediary&) = delete;
    RemapTransactionIntermediary& operator=(const RemapTransactionIntermediary&) = delete;

    virtual Tx_Result* read(Tx_Result* result, uint64_t address, AccessBuffer* transaction,
                            RemapContextTransactionGenerator* generator) = 0;
    virtual Tx_Result* write(Tx_Result* result, uint64_t address, AccessBuffer* transaction,
                             RemapContextTransactionGenerator* generator) = 0;
    // The handler's upstream channel is destroyed and empty: the generator
    // serves no more. Called at most once per handler.
    virtual void channelReleased(RemapContextTransactionGenerator* /*generator*/) {}

    // Detaches every handler without destroying the intermediary: the next
    // access through each of their channels is routed by the mapper again.
    void releaseChannels() { state->detachAll(); }

    // Owned; the mapper registers the handlers it makes for this
    // intermediary here.
    private_state_t* state;
};

} // namespace pv
