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

using conntest::FakeInterceptor;
using conntest::FixedList;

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

// A call-id binding that keeps the ids it is handed.
struct IdKeeper {
    std::vector<ke::CallId> ids;
    static void seen(void* object, const ke::CallId* id, int) { static_cast<IdKeeper*>(object)->ids.push_back(*id); }
};

TEST(ConnectionInterceptor, ForwardedCallReachesEveryTargetAndTheLastAnswers)
{
    for (std::size_t count : {2u, 3u}) {
        SCOPED_TRACE(count);
        std::vector<std::string> log;
        Recorder r1(&log, "t1", 10), r2(&log, "t2", 20), r3(&log, "t3", 30);
        Recorder* impls[] = {&r1, &r2, &r3};
        IntSlave targets[3];
        std::vector<ke::ConnectorBase*> list;
        for (std::size_t i = 0; i < count; ++i) {
            targets[i].bind<&Recorder::twice>(impls[i]);
            list.push_back(&targets[i]);
        }
        FakeInterceptor interceptor;
        interceptor.list = new FixedList(list);
        IntSlave chained;
        chained.setInterceptor(&interceptor);
        chained.chain();
        EXPECT_EQ(chained(1), count == 2 ? 22 : 32);
        std::vector<std::string> expected = {"t1:1", "t2:1", "t3:1"};
        expected.resize(count);
        EXPECT_EQ(log, expected);
        chained.setInterceptor(nullptr);
        interceptor.list->release();
    }
}

TEST(ConnectionInterceptor, TheStampReachesOnlyConnectorsUsingCallIds)
{
    typedef ke::SlaveConnector<void (*)(int)> VoidSlave;
    std::vector<std::string> log;
    Recorder r1(&log, "t1"), r2(&log, "t2");
    IdKeeper keeper;
    VoidSlave withIds, plain;
    withIds.addForwardingCall(ke::BehaviourCall::make(&keeper, &IdKeeper::seen));
    withIds.bind<&Recorder::onInt>(&r1);
    plain.bind<&Recorder::onInt>(&r2);
    FakeInterceptor interceptor;
    interceptor.list = new FixedList({&withIds, &plain});
    VoidSlave chained;
    chained.setInterceptor(&interceptor);
    chained.chain();
    chained(4);
    EXPECT_EQ(log, (std::vector<std::string>{"t1:4", "t2:4"}));
    ASSERT_EQ(keeper.ids.size(), 1u);
    EXPECT_EQ(keeper.ids[0].origin, static_cast<const void*>(static_cast<ke::InvokeBase*>(&chained)));
    EXPECT_EQ(keeper.ids[0].sequence, ~static_cast<std::uint64_t>(0));
    EXPECT_EQ(plain.getCurrentCallId().origin, static_cast<const void*>(static_cast<ke::ConnectorBase*>(&plain)));
    EXPECT_EQ(plain.getCurrentCallId().sequence, plain.getNextCallId().sequence - 1);
    chained.setInterceptor(nullptr);
    interceptor.list->release();

    // A peer stamps {null, all ones}.
    ke::PeerConnector<void (*)(int)> peer, target;
    IdKeeper peerKeeper;
    target.addForwardingCall(ke::BehaviourCall::make(&peerKeeper, &IdKeeper::seen));
    FakeInterceptor peerInterceptor;
    peerInterceptor.list = new FixedList({&target});
    peer.setInterceptor(&peerInterceptor);
    peer.chain();
    peer(1);
    ASSERT_EQ(peerKeeper.ids.size(), 1u);
    EXPECT_EQ(peerKeeper.ids[0].origin, nullptr);
    EXPECT_EQ(peerKeeper.ids[0].sequence, ~static_cast<std::uint64_t>(0));
    peer.setInterceptor(nullptr);
    peerInterceptor.list->release();
}

} // namespace
