// Active lists of directed connectors across connections: sources, chains,
// local connectors, kinds, disconnection and the dump.

#include "connector_test_support.h"

#include "framework/directed_connector_n.h"
#include "framework/master_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using conntest::address;
using conntest::Recorder;

typedef ke::SlaveConnector<int (*)(int)> IntSlave;
typedef ke::MasterConnector<int (*)(int)> IntMaster;

// A -> B -> C, all kind 1, connected from the master side as a composite
// passes a child's port out: A on the caller's port, C on the implementer's.
struct Chain : testing::Test {
    IntSlave a, b, c;
    Recorder impl{nullptr, "c", 100};
    void SetUp() override
    {
        ASSERT_TRUE(a.connectTo(b));
        ASSERT_TRUE(b.connectTo(c));
        c.bind<&Recorder::twice>(&impl);
    }
};

TEST_F(Chain, TheCallerSeesTheImplementationAtTheEndOfTheChain)
{
    EXPECT_FALSE(a.isUnbound());
    ASSERT_EQ(a.getActiveBehaviourList()->normalCalls.size(), 1u);
    EXPECT_EQ(a(1), 102);
    EXPECT_EQ(a.getCallTarget().object, &impl);
}

TEST_F(Chain, ASecondImplementationInvalidatesEveryConnectorOnTheWay)
{
    EXPECT_EQ(a(1), 102);
    EXPECT_EQ(b(1), 102);
    Recorder second(nullptr, "c2", 0);
    c.bind<&Recorder::twice>(&second);
    EXPECT_TRUE(a.isCallTargetStale());
    EXPECT_TRUE(b.isCallTargetStale());
    EXPECT_EQ(a.getCachedActiveBehaviourList(), nullptr);
    EXPECT_EQ(a(1), 2);
    EXPECT_EQ(a.getActiveBehaviourList()->normalCalls.size(), 2u);
}

TEST_F(Chain, ALocalConnectorHidesItsSources)
{
    EXPECT_EQ(a(1), 102);
    b.setLocal(true);
    EXPECT_TRUE(a.isCallTargetStale());
    EXPECT_TRUE(a.isUnbound());
    EXPECT_TRUE(b.isUnbound());
    // Its own bindings still show.
    Recorder own(nullptr, "b", 50);
    b.bind<&Recorder::twice>(&own);
    EXPECT_EQ(a(1), 52);
    b.setLocal(false);
    EXPECT_EQ(a(1), 102);
}

TEST_F(Chain, DisconnectingAndDestroyingReachTheCallers)
{
    EXPECT_EQ(a(1), 102);
    EXPECT_TRUE(b.disconnectFrom(c));
    EXPECT_TRUE(a.isUnbound());
    EXPECT_TRUE(b.getConnectedTo().empty());
    EXPECT_TRUE(c.getConnectedFrom().empty());

    ASSERT_TRUE(b.connectTo(c));
    EXPECT_EQ(a(1), 102);
    {
        IntSlave late;
        ASSERT_TRUE(b.connectTo(late));
        Recorder other(nullptr, "late", 7);
        late.bind<&Recorder::twice>(&other);
        EXPECT_EQ(a(1), 9);
    }
    // The destroyed connector left b's list, and a chose its target afresh.
    EXPECT_TRUE(a.isCallTargetStale());
    EXPECT_EQ(b.getConnectedTo().size(), 1u);
    EXPECT_EQ(a(1), 102);

    b.disconnectAll();
    EXPECT_TRUE(a.getConnectedTo().empty());
    EXPECT_TRUE(c.getConnectedFrom().empty());
    EXPECT_TRUE(a.isUnbound());
}

TEST(DirectedConnector, MasterKindIsSeenFromTheSlaveSide)
{
    // The master side implements: the slave-side connector calls it.
    IntMaster onMasterPort, onSlavePort;
    Recorder impl(nullptr, "m", 1);
    onMasterPort.bind<&Recorder::twice>(&impl);
    ASSERT_TRUE(onMasterPort.connectTo(onSlavePort));
    EXPECT_FALSE(onSlavePort.isUnbound());
    EXPECT_EQ(onSlavePort(4), 9);
    // The master-side connector does not see the slave side's bindings.
    Recorder other(nullptr, "s", 0);
    onSlavePort.bind<&Recorder::twice>(&other);
    EXPECT_EQ(onMasterPort.getActiveBehaviourList()->normalCalls.size(), 1u);
}

TEST(DirectedConnector, OnlyTheSameClassAndKindConnect)
{
    ke::DirectedConnector1<int, int> master(ke::DirectedConnectorBase::MasterKind);
    ke::DirectedConnector1<int, int> slave(ke::DirectedConnectorBase::SlaveKind);
    ke::DirectedConnector1<int, int> slave2(ke::DirectedConnectorBase::SlaveKind);
    ke::DirectedConnector1<long, int> otherSignature(ke::DirectedConnectorBase::SlaveKind);
    IntSlave templated;
    ke::Port port;

    EXPECT_FALSE(master.canConnect(slave));
    EXPECT_FALSE(master.connectTo(slave));
    EXPECT_FALSE(slave.connectTo(otherSignature));
    EXPECT_FALSE(slave.connectTo(templated)); // same signature, other class
    EXPECT_FALSE(slave.connectTo(port));
    EXPECT_TRUE(slave.getConnectedTo().empty());
    EXPECT_TRUE(slave.canConnect(slave2));
    EXPECT_TRUE(slave.connectTo(slave2));
    EXPECT_FALSE(slave.disconnectFrom(port));
    // Never connected the other way round: still true.
    EXPECT_TRUE(slave2.disconnectFrom(slave));
    EXPECT_EQ(slave.getConnectedTo().size(), 1u);
}

TEST(DirectedConnector, ConnectingTwiceMakesTwoLinks)
{
    IntSlave a, b;
    Recorder impl(nullptr, "b", 0);
    b.bind<&Recorder::twice>(&impl);
    ASSERT_TRUE(a.connectTo(b));
    ASSERT_TRUE(a.connectTo(b));
    EXPECT_EQ(a.getActiveBehaviourList()->normalCalls.size(), 2u);
    EXPECT_TRUE(a.disconnectFrom(b));
    EXPECT_TRUE(b.getConnectedFrom().empty());
}

TEST(DirectedConnector, DumpShowsConnectionsAndLists)
{
    ke::Port out, in1, in2;
    out.setName("out");
    in1.setName("in1");
    in2.setName("in2");
    IntSlave caller, first, second;
    out.addBehaviour("twice", caller);
    in1.addBehaviour("twice", first);
    in2.addBehaviour("twice", second);
    Recorder impl;
    first.bind<&Recorder::twice>(&impl);
    ASSERT_TRUE(caller.connectTo(first));
    ASSERT_TRUE(caller.connectTo(second));
    caller.isUnbound();

    testing::internal::CaptureStdout();
    caller.dump();
    first.dump();
    std::string out1 = testing::internal::GetCapturedStdout();
    std::string expected =
        "SlaveConnector:  out.twice(" + address(&caller) + "), not local, connected to 2 slaves: \n"
        "    in1.twice\n"
        "    in2.twice\n"
        "  connected from 0 masters\n"
        "Active behaviour list @" + address(caller.getCachedActiveBehaviourList()) + ": 1 normal behaviours\n"
        "0 call id behaviours\n"
        "0 normal precall bindings\n"
        "0 call id precall bindings\n"
        "SlaveConnector:  in1.twice(" + address(&first) + "), not local, connected to 0 slaves\n"
        "  connected from 1 masters: \n"
        "    out.twice\n"
        "Active behaviour list @0: 0 behaviours\n"
        "1 normal precall bindings\n"
        "0 call id precall bindings\n";
    EXPECT_EQ(out1, expected);

    IntMaster master;
    master.setLocal(true);
    testing::internal::CaptureStdout();
    master.dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "MasterConnector: (unused connector)(" + address(&master) +
                  "), local, connected to 0 slaves\n"
                  "  connected from 0 masters\n"
                  "Active behaviour list @0: 0 behaviours\n"
                  "0 normal precall bindings\n"
                  "0 call id precall bindings\n");
}

} // namespace
