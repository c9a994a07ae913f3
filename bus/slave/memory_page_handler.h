#pragma once
// The channel handler of one direction embedded in a memory page: it serves
// every request of the channels routed to its page from the page.

#include "bus/slave/downstream_request_endpoint.h"

namespace pv {

class MemoryPage;

template <class A>
class MemoryPageHandler : public DownstreamRequestEndpoint<A> {
public:
    explicit MemoryPageHandler(MemoryPage* page) : page_(page) {}

    Tx_Result handle(DownstreamRequest<A>& request) override;

    MemoryPage* page() const { return page_; }

private:
    MemoryPage* const page_;
};

} // namespace pv
