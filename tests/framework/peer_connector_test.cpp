// Peer groups: formation over the peer graph, dissolution on every change,
// destruction of a member, compatibility and the dump.

#include "connector_test_support.h"

#include "framework/peer_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using conntest::address;
using conntest::Recorder;

typedef ke::PeerConnector<void (*)(int)> Peer;

// P1 - P2 - P3 in a line, each with one binding.
struct Line : testing::Test {
    std::vector<std::string> log;
    Recorder r1{&log, "p1"}, r2{&log, "p2"}, r3{&log, "p3"};
    Peer p1, p2, p3;
    void SetUp() override
    {
        p1.bind<&Recorder::onInt>(&r1);
        p2.bind<&Recorder::onInt>(&r2);
        p3.bind<&Recorder::onInt>(&r3);
        ASSERT_TRUE(p1.connectTo(p2));
        ASSERT_TRUE(p2.connectTo(p3));
    }
};

TEST_F(Line, EveryMemberRunsAllBindingsInTheOrderOfTheWalk)
{
    p3(1); // the group forms from p3: p3, p2, p1
    p1(2); // the same group, the same order
    EXPECT_EQ(log, (std::vector<std::string>{"p3:1", "p2:1", "p1:1", "p3:2", "p2:2", "p1:2"}));
    EXPECT_EQ(p1.getActiveBehaviourList(), p2.getActiveBehaviourList());
    EXPECT_EQ(p2.getGroupMembers(), (std::vector<ke::PeerConnectorBase*>{&p3, &p2, &p1}));
}

TEST_F(Line, ChangesDissolveTheGroup)
{
    p1(1);
    ASSERT_TRUE(p3.isGrouped());
    EXPECT_TRUE(p3.disconnectFrom(p2));
    EXPECT_FALSE(p1.isGrouped());
    EXPECT_TRUE(p1.isCallTargetStale());
    log.clear();
    p1(2);
    EXPECT_EQ(log, (std::vector<std::string>{"p1:2", "p2:2"}));

    // A binding change of any member dissolves the group too.
    Recorder extra(&log, "x");
    p2.bind<&Recorder::onInt>(&extra);
    EXPECT_FALSE(p1.isGrouped());
    log.clear();
    p1(3);
    EXPECT_EQ(log, (std::vector<std::string>{"p1:3", "p2:3", "x:3"}));
}

TEST_F(Line, ADestroyedMemberLeavesTheOthersConnected)
{
    {
        Peer p4;
        Recorder r4(&log, "p4");
        p4.bind<&Recorder::onInt>(&r4);
        ASSERT_TRUE(p3.connectTo(p4));
        p1(1);
        EXPECT_EQ(log.size(), 4u);
    }
    EXPECT_EQ(p3.getPeers(), (std::vector<ke::PeerConnectorBase*>{&p2}));
    log.clear();
    p1(2);
    EXPECT_EQ(log, (std::vector<std::string>{"p1:2", "p2:2", "p3:2"}));

    p2.disconnectAll();
    EXPECT_TRUE(p1.getPeers().empty());
    EXPECT_TRUE(p3.getPeers().empty());
    log.clear();
    p1(3);
    EXPECT_EQ(log, (std::vector<std::string>{"p1:3"}));
}

TEST(PeerConnector, OnlyTheSameClassConnects)
{
    Peer a;
    ke::PeerConnector<void (*)(unsigned)> otherSignature;
    ke::PeerConnector1<int, void> otherClass; // same signature, the template itself
    ke::SlaveConnector<void (*)(int)> directed;
    EXPECT_FALSE(a.canConnect(otherSignature));
    EXPECT_FALSE(a.connectTo(otherSignature));
    EXPECT_FALSE(a.connectTo(otherClass));
    EXPECT_FALSE(a.connectTo(directed));
    EXPECT_FALSE(directed.connectTo(a));
    EXPECT_FALSE(a.disconnectFrom(directed));
    EXPECT_TRUE(a.getPeers().empty());
}

TEST(PeerConnector, AFreshPeerIsUngroupedAndUndefined)
{
    Peer lone;
    EXPECT_FALSE(lone.isGrouped());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    lone(1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Call to undefined behaviour:\n");
    EXPECT_NE(out.find("PeerConnector: (unused connector)("), std::string::npos);
}

TEST(PeerConnector, DumpShowsPeersGroupAndCounts)
{
    ke::Port left, right;
    left.setName("left");
    right.setName("right");
    Peer a, b;
    left.addBehaviour("value", a);
    right.addBehaviour("value", b);
    Recorder impl;
    a.bind<&Recorder::onInt>(&impl);

    testing::internal::CaptureStdout();
    a.dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PeerConnector: left.value(" + address(&a) + "), connected to 0 peers\n"
              "  NULL active behaviour list\n"
              "  1 normal local bindings\n"
              "  0 call id local bindings\n"
              "  0 default bindings\n");

    b.bindDefault<&Recorder::onInt>(&impl);
    ASSERT_TRUE(a.connectTo(b));
    b.isUnbound();
    const ke::CallSet* active = a.getActiveBehaviourList();
    testing::internal::CaptureStdout();
    b.dump();
    std::string text = testing::internal::GetCapturedStdout();
    // The group's address is not reachable from outside: cut it out.
    std::string::size_type at = text.find("  Peer Group @");
    ASSERT_NE(at, std::string::npos);
    std::string::size_type end = text.find('\n', at);
    text.replace(at, end - at, "  Peer Group @G");
    EXPECT_EQ(text, "PeerConnector: right.value(" + address(&b) + "), connected to 1 peers: \n"
                    "    left.value\n"
                    "  Peer Group @G\n"
                    "    right.value\n"
                    "    left.value\n"
                    "  Active behaviour list: " + address(active) + " (1 normal behaviours and 0 call id behaviours)\n"
                    "  0 normal local bindings\n"
                    "  0 call id local bindings\n"
                    "  1 default bindings\n");
}

} // namespace
