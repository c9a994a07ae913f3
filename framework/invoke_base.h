#pragma once
// The part that ports, directed connectors and peer connectors carry beside
// their connectable base: the optional connection interceptor and, for a
// chained connector, the call list that its forwarded calls walk.

#include "framework/interceptor.h"

#include <memory>

namespace ke {

class Connectable;

class InvokeBase {
public:
    explicit InvokeBase(Connectable* owner) : owner_(owner) {}
    ~InvokeBase();
    InvokeBase(const InvokeBase&) = delete;
    InvokeBase& operator=(const InvokeBase&) = delete;

    // Attaches (or, with null, detaches) an interceptor; it is not owned.
    void setInterceptor(Interceptor* interceptor);
    Interceptor* getInterceptor() const { return interceptor_; }
    Connectable* getOwner() const { return owner_; }

    // Lets the interceptor decide on connecting the owner to `other`. True
    // when it decided, with `connected` telling whether the connection counts
    // as made; false when the connection goes on as usual.
    bool interceptConnect(Connectable& other, const std::shared_ptr<Interceptor::EdgeLabel>& label,
                          bool& connected);

    // The call list of forwarded calls, fetched again from the interceptor
    // when none is cached or the cached one went stale; null without one.
    // The answer stays owned by this object.
    Interceptor::CallList* currentCallList();

private:
    void dropCallList();

    Interceptor* interceptor_ = nullptr;
    Connectable* owner_;
    Interceptor::CallList* callList_ = nullptr;
};

} // namespace ke
