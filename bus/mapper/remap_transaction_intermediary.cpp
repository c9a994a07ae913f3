#include "bus/mapper/remap_transaction_intermediary.h"

namespace pv {

void RemapTransactionIntermediary::private_state_t::detachAll()
{
    // detach erases the entry; the walk re-reads the table after each call.
    for (size_t i = channelHandlers.firstLive(); i < channelHandlers.size(); i = channelHandlers.next(i)) {
        channelHandlers.at(i)->detach();
    }
}

RemapTransactionIntermediary::private_state_t::~private_state_t() { detachAll(); }

RemapTransactionIntermediary::RemapTransactionIntermediary() : state(new private_state_t()) {}

RemapTransactionIntermediary::~RemapTransactionIntermediary() { delete state; }

} // namespace pv
