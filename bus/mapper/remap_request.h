#pragma once
// A mapper's question for the route of a new page: the channel's attribute
// record, the access that needs a route and its direction. The decision
// may name a remap intermediary that is then consulted on every access,
// or an extra handler appended to the channel.

#include "bus/channel/access_direction.h"
#include "bus/transaction_attributes.h"

#include <cstdint>

namespace pv {

class RemapTransactionIntermediary;
template <class A>
class EndPointObserver;

class RemapRequest {
public:
    void keepChannelRangeIfAllowed()
    {
        if (mayKeepChannelRange)
            keepChannelRange = true;
    }
    void requireChannelRemap()
    {
        keepChannelRange = false;
        mayKeepChannelRange = false;
    }
    EndPointObserver<AccessRead>* readHandler() const
    {
        return isRead ? static_cast<EndPointObserver<AccessRead>*>(extraHandler) : nullptr;
    }
    EndPointObserver<AccessWrite>* writeHandler() const
    {
        return isRead ? nullptr : static_cast<EndPointObserver<AccessWrite>*>(extraHandler);
    }
    void setExtraHandler(EndPointObserver<AccessRead>* handler) { extraHandler = handler; }
    void setExtraHandler(EndPointObserver<AccessWrite>* handler) { extraHandler = handler; }

    const TransactionAttributes* attributes = nullptr;
    TransactionAttributes* channelAttributes = nullptr;
    uint64_t address = 0;
    uint8_t read = 0; // 1 read, 0 write
    bool isRead = false;
    uint64_t handlerContext = 0;
    uint64_t inputIndex = 0;
    uint64_t remappedPageBase = 0;
    uint8_t noPageNarrowing = 0;
    bool keepChannelRange = false;
    bool mayKeepChannelRange = true;
    RemapTransactionIntermediary* intermediary = nullptr;
    void* extraHandler = nullptr;
};

} // namespace pv
