// A connection interceptor deciding connections, and a chained connector
// handing its calls to the connectors of the interceptor's call list.

#include "connector_test_support.h"

#include "framework/interceptor.h"
#include "framework/peer_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using conntest::Recorder;

typedef ke::SlaveConnector<int (*)(int)> IntSlave;

class FixedList : public ke::Interceptor::CallList {
public:
    explicit FixedList(std::vector<ke::ConnectorBase*> targets) : targets_(std::move(targets)) {}
    ke::ConnectorBase* next(ke::Interceptor::Cursor& cursor) const override
    {
        seenSequence = cursor.callId.sequence;
        return cursor.index < targets_.size() ? targets_[cursor.index++] : nullptr;
    }
    mutable std::uint64_t seenSequence = 0;

private:
    std::vector<ke::ConnectorBase*> targets_;
};

class FakeInterceptor : public ke::Interceptor {
public:
    ConnectAnswer answer = ConnectGoOn;
    FixedList* list = nullptr;
    int connects = 0, disconnectAlls = 0, locals = 0;

    ConnectAnswer onConnect(ke::Connectable&, ke::Connectable&, const std::shared_ptr<EdgeLabel>&) override
    {
        ++connects;
        return answer;
    }
    bool onDisconnect(ke::Connectable&, ke::Connectable&) override { return false; }
    void onDisconnectAll(ke::Connectable&) override { ++disconnectAlls; }
    void onSetLocal(ke::Connectable&, bool) override { ++locals; }
    CallList* getCallList(ke::InvokeBase&) override
    {
        if (list != nullptr)
            list->addReference();
        return list;
    }
};

TEST(ConnectionInterceptor, DecidesConnectionsFirst)
{
    FakeInterceptor interceptor;
    IntSlave a, b;
    a.setInterceptor(&interceptor);

    interceptor.answer = ke::Interceptor::ConnectRefuse;
    EXPECT_FALSE(a.connectTo(b));
    interceptor.answer = ke::Interceptor::ConnectDone;
    EXPECT_TRUE(a.connectTo(b));
    EXPECT_TRUE(a.getConnectedTo().empty()); // handled by the interceptor
    interceptor.answer = ke::Interceptor::ConnectGoOn;
    EXPECT_TRUE(a.connectTo(b));
    EXPECT_EQ(a.getConnectedTo().size(), 1u);
    a.setLocal(true);
    a.disconnectAll();
    EXPECT_EQ(interceptor.connects, 3);
    EXPECT_EQ(interceptor.locals, 1);
    EXPECT_EQ(interceptor.disconnectAlls, 1);

    ke::Port port, other;
    port.setInterceptor(&interceptor);
    interceptor.answer = ke::Interceptor::ConnectRefuseAll;
    EXPECT_FALSE(port.connect(other));
}

TEST(ConnectionInterceptor, ChainedConnectorForwardsToTheCallList)
{
    std::vector<std::string> log;
    Recorder own(&log, "own", 0), first(&log, "first", 10), second(&log, "second", 20);
    IntSlave chained, t1, t2;
    chained.bind<&Recorder::twice>(&own);
    t1.bind<&Recorder::twice>(&first);
    t2.bind<&Recorder::twice>(&second);

    FakeInterceptor interceptor;
    FixedList* list = new FixedList({&t1, &t2});
    interceptor.list = list;
    chained.setInterceptor(&interceptor);
    chained.chain();

    // The forwarding entry runs first (both targets, in list order), then
    // the own binding, whose result is the answer.
    EXPECT_EQ(chained(1), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"first:1", "second:1", "own:1"}));
    EXPECT_EQ(list->seenSequence, 1u);
    EXPECT_EQ(chained(2), 4);
    EXPECT_EQ(list->seenSequence, 2u);

    chained.unchain();
    log.clear();
    EXPECT_EQ(chained(3), 6);
    EXPECT_EQ(log, (std::vector<std::string>{"own:3"}));
    chained.setInterceptor(nullptr);
    list->release();
}

TEST(ConnectionInterceptor, ChainedPeersDoNotForwardAForwardedCall)
{
    std::vector<std::string> log;
    Recorder impl(&log, "p");
    ke::PeerConnector<void (*)(int)> a, b;
    a.bind<&Recorder::onInt>(&impl);
    FakeInterceptor toB, toA;
    FixedList* listB = new FixedList({&b});
    FixedList* listA = new FixedList({&a});
    toB.list = listB;
    toA.list = listA;
    a.setInterceptor(&toB);
    b.setInterceptor(&toA);
    a.chain();
    b.chain();
    // a forwards to b, whose own forwarding sees the stamped id and stops.
    a(5);
    EXPECT_EQ(log, (std::vector<std::string>{"p:5"}));
    a.setInterceptor(nullptr);
    b.setInterceptor(nullptr);
    listA->release();
    listB->release();
}

} // namespace
