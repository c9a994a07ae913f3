#include "bus/mapper/remap_transaction_intermediary.h"

namespace pv {

RemapTransactionIntermediary::private_state_t::~private_state_t()
{
    // detach erases the entry; the walk re-reads the table after each call.
    for (size_t i = channelHandlers.firstLive(); i < channelHandlers.size(); i = channelHandlers.next(i)) {
        channelHandlers.at(i)->detach();
    }
}

} // namespace pv
