#pragma once
// The handler of a page that nothing serves: every request gets ABORT with
// every beat aborted and completed.

#include "bus/channel/channel.h"
#include "bus/downstream_request.h"
#include "bus/tx_result.h"

namespace pv {

template <class A>
class AbortingDownStreamRequestEndpoint : public Channel<A>::Handler {
public:
    Tx_Result handle(DownstreamRequest<A>& request) override
    {
        request.record->finishWithStatus(2);
        return Tx_Result(2);
    }
};

} // namespace pv
