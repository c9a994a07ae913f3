#pragma once
// A connection interceptor: an optional object that a port or connector asks
// before it connects, disconnects or changes its local flag, and that hands
// chained connectors the connectors a forwarded call goes on to. Nothing in
// the platform attaches one; the hooks exist so that tools can.

#include "framework/call_id.h"

#include <atomic>
#include <memory>

namespace ke {

class Connectable;
class ConnectorBase;
class InvokeBase;

class Interceptor {
public:
    // A shared object handed along with a connection request.
    class EdgeLabel {
    public:
        virtual ~EdgeLabel();
    };

    // Position of a walk over a CallList; the list decides what it means.
    struct Cursor {
        const InvokeBase* invoker = nullptr;
        CallId callId;            // the call being forwarded
        unsigned long index = 0;
    };

    // The connectors a forwarded call reaches, in call order. Reference
    // counted (atomically; it starts with one reference) so that a list
    // replaced while a call walks it stays alive until the walk ends.
    class CallList {
    public:
        CallList();
        virtual ~CallList();
        CallList(const CallList&) = delete;
        CallList& operator=(const CallList&) = delete;

        // The next connector after `cursor` (advancing it), or null at the end.
        virtual ConnectorBase* next(Cursor& cursor) const = 0;

        void addReference();
        // Drops one reference; the last one deletes the list.
        void release();

        bool isValid() const { return valid_.load(std::memory_order_acquire); }
        // Marks the list stale: holders fetch a fresh one before the next walk.
        void invalidate() { valid_.store(false, std::memory_order_release); }

    private:
        std::atomic<long> references_;
        std::atomic<bool> valid_;
    };

    // Answers of onConnect.
    enum ConnectAnswer {
        ConnectGoOn = 0,     // connect as usual
        ConnectRefuse = 1,   // refused (connectors only)
        ConnectDone = 2,     // handled: report success
        ConnectRefuseAll = 3 // refused
    };

    virtual ~Interceptor();

    virtual ConnectAnswer onConnect(Connectable& self, Connectable& other,
                                    const std::shared_ptr<EdgeLabel>& label) = 0;
    // True when the interceptor handled the disconnection itself.
    virtual bool onDisconnect(Connectable& self, Connectable& other) = 0;
    virtual void onDisconnectAll(Connectable& self) = 0;
    virtual void onSetLocal(Connectable& self, bool local) = 0;
    // The current call list of a chained connector, as a new reference, or null.
    virtual CallList* getCallList(InvokeBase& invoker) = 0;
};

} // namespace ke
