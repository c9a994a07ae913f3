// Bus topology: the discovery walk, its warnings, the event channel and the
// node details.

#include "tests/bus/fresh_bus_map.h"
#include "tests/bus/topology_fakes.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sstream>

using bustest::FakeMaster;
using bustest::FakeRouter;
using bustest::FakeSlave;
using bustest::NodelessTarget;
using bustest::RecordingMapHandler;
using pv::BusMapSingleton;
using pv::BusNode;

namespace {

// Each case counts what the registry holds: it starts from a fresh one.
class BusTopology : public bustest::FreshBusMap {};
// A suite of its own on the same kind of fixture: a denied event or a discovery already run would
// otherwise change what the next test sees.
class BusMapEvents : public bustest::FreshBusMap {};

} // namespace

TEST_F(BusTopology, MasterStraightToSlaveMakesOneNamedSizedLink)
{
    FakeMaster master;
    FakeSlave slave("top.ram.pvbus_s", 0x8000);
    master.port.connect(slave.port);
    // The walk sends a probe through the port as a read. The slave finds out through recordHop
    // that it is one, fills in its node and skips its access count.
    pv::BusLink* link = master.discover();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->master, &master.node);
    EXPECT_EQ(link->slave, &slave.node);
    EXPECT_EQ(link->base, 0u);
    // No decoder lies between the two, so the link covers the whole 64-bit address space.
    EXPECT_EQ(link->end, 0xFFFFFFFFFFFFFFFFull);
    // The slave names its node with strip set: "top.ram.pvbus_s" loses its last part. The short
    // name is what follows the last dot of the rest.
    EXPECT_STREQ(slave.node.name(), "top.ram");
    EXPECT_STREQ(slave.node.shortName(), "ram");
    EXPECT_EQ(slave.node.size, 0x8000u);
    EXPECT_EQ(slave.accesses, 0);
    EXPECT_EQ(master.node.childCount(), 1u);
    EXPECT_EQ(master.node.child(0), &slave.node);
    EXPECT_EQ(slave.node.nodeAt(BusNode::Upstream, 0), &master.node);
    EXPECT_EQ(BusMapSingleton::instance()->links.size(), 1u);
    // The stack is in use only during a walk. Once it is empty, recordHop returns false and a read
    // counts as an ordinary access again.
    EXPECT_TRUE(BusMapSingleton::instance()->walkStack.empty());
    // A later ordinary read is not a probe.
    EXPECT_FALSE(BusMapSingleton::recordHop(&slave.node));
}

TEST_F(BusTopology, UnconnectedPortGivesLinkWithoutSlave)
{
    FakeMaster master;
    pv::BusLink* link = master.discover();
    ASSERT_NE(link, nullptr);
    // An open port still yields a link, so whoever follows links must expect a null slave. Only a
    // connected port that leaves the probe unanswered gets a placeholder.
    EXPECT_EQ(link->slave, nullptr);
    EXPECT_TRUE(BusMapSingleton::instance()->placeholders.empty());
    ASSERT_EQ(master.node.childCount(), 1u);
    EXPECT_EQ(master.node.linkAt(BusNode::Downstream, 0), link);
}

TEST_F(BusTopology, UnansweredProbeGetsPlaceholder)
{
    FakeMaster master;
    // This target answers the read without calling recordHop, so the walk ends without a node for
    // the far end.
    NodelessTarget target;
    master.port.connect(target.port);
    pv::BusLink* link = master.discover();
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(BusMapSingleton::instance()->placeholders.size(), 1u);
    // The link points at the placeholder, a node with an empty name, and not at null.
    EXPECT_EQ(link->slave, BusMapSingleton::instance()->placeholders[0]);
    EXPECT_STREQ(link->slave->name(), "");
}

TEST_F(BusTopology, TwoOutputsToOneSlaveListTheSlaveOnce)
{
    FakeMaster master;
    FakeRouter router("top.bus", 2);
    FakeSlave slave;
    master.port.connect(router.upstream);
    router.outputs[0]->connect(slave.port);
    router.outputs[1]->connect(slave.port);
    // One call walks the whole tree: the router answers the probe by walking its own outputs
    // before it returns.
    master.discover();
    EXPECT_STREQ(router.node.name(), "top.bus");
    int toSlave = 0;
    for (pv::BusLink* link : BusMapSingleton::instance()->links)
        toSlave += link->master == &router.node && link->slave == &slave.node;
    // The registry keeps one link for each output, while the two nodes below list each other once.
    EXPECT_EQ(toSlave, 2);
    EXPECT_EQ(router.node.childCount(), 1u);
    EXPECT_EQ(slave.node.linkCount(BusNode::Upstream), 1u);
    std::ostringstream details;
    router.node.printDetails(details);
    // The text shows the number of outputs the router stored in its node, not its one distinct
    // child.
    EXPECT_EQ(details.str(), "ports = 2");
}

struct LoopCase {
    const char* component;
    const char* expected;
};

// googletest calls this to show the parameter; without it the struct would appear as raw bytes.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << (c.component[0] ? c.component : "no component"); }

class BusLoop : public testing::TestWithParam<LoopCase> {
protected:
    // The warning must not be denied by an earlier case.
    void SetUp() override { bustest::resetBusMap(); }
    // Reset afterwards as well, so that no state of the loop reaches the tests that follow.
    void TearDown() override { bustest::resetBusMap(); }
};

TEST_P(BusLoop, ReportedOncePerNode)
{
    // A router whose two outputs both lead back into itself.
    FakeRouter router(GetParam().component, 2);
    router.outputs[0]->connect(router.upstream);
    router.outputs[1]->connect(router.upstream);
    // Walk the router itself so that the loop warning names what we give.
    testing::internal::CaptureStderr();
    // The probe comes back to the router while the router's own walk is still open, which is how
    // the loop shows. An empty component is passed as null and gives the text without a name.
    router.node.discoverDownstream(*router.outputs[0], GetParam().component[0] ? GetParam().component : nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().expected);
    // The depth must be back at 0, because a node still in its walk refuses a name.
    EXPECT_EQ(router.node.walk().depth, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, BusLoop,
                         testing::Values(LoopCase{"X", "WARNING: Bus loop detected near component 'X'\n"},
                                         LoopCase{"", "WARNING: Bus loop detected\n"}));

TEST_F(BusTopology, FanOutWarnsAndStillTreatsTheRequestAsProbe)
{
    FakeMaster master;
    FakeSlave first("top.a.s");
    FakeSlave second("top.b.s");
    master.node.setName("top.cpu", false);
    first.node.setName("top.a", false);
    second.node.setName("top.b", false);
    auto& map = *BusMapSingleton::instance();
    pv::BusLink link;
    // Builds by hand the state in the middle of a walk: the link on top of the stack already has
    // its slave, so a second node that answers the same probe is a fan-out.
    link.master = &master.node;
    link.slave = &first.node;
    map.walkStack.push_back(&link);
    map.expectHop = 0;
    testing::internal::CaptureStderr();
    // Still true after the warning, so the caller treats the read as a probe and not as an access
    // to its data.
    EXPECT_TRUE(BusMapSingleton::recordHop(&second.node));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: BusDiscovery: Illegal bus fan out detected master=top.cpu slave=top.a node=top.b\n");
    // The stack holds the address of a local link and must be emptied before that link goes out of
    // scope.
    map.walkStack.clear();
}

TEST_F(BusTopology, FanOutLeavesOutUnnamedEnds)
{
    FakeSlave node;
    auto& map = *BusMapSingleton::instance();
    // This link has neither master nor slave, and the node has no name yet, so the text leaves out
    // all three parts.
    pv::BusLink link;
    map.walkStack.push_back(&link);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(BusMapSingleton::recordHop(&node.node));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: BusDiscovery: Illegal bus fan out detected\n");
    map.walkStack.clear();
}

TEST_F(BusMapEvents, FirstFullDiscoveryOnceRunsTheWholeSequence)
{
    // The handler is never passed to the map: constructing it is enough to receive events.
    RecordingMapHandler handler;
    BusMapSingleton::report(BusMapSingleton::eventFullDiscoveryOnce, nullptr);
    // The request itself, 7, arrives first, followed by the four steps it sets off. The second
    // report adds only another 7, because the sequence runs once.
    EXPECT_EQ(handler.events, (std::vector<uint32_t>{7, 6, 0, 1, 2}));
    BusMapSingleton::report(BusMapSingleton::eventFullDiscoveryOnce, nullptr);
    EXPECT_EQ(handler.events, (std::vector<uint32_t>{7, 6, 0, 1, 2, 7}));
}

TEST_F(BusMapEvents, DeniedExitBecomesWarning)
{
    BusMapSingleton::deny(BusMapSingleton::eventExitRequested);
    testing::internal::CaptureStderr();
    BusMapSingleton::report(BusMapSingleton::eventExitRequested, "bye");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: Simulation exit has been requested, but has been denied\n");
    // With warnings denied too, the warning that replaces the exit request is dropped and nothing
    // is printed.
    BusMapSingleton::deny(BusMapSingleton::eventWarning);
    testing::internal::CaptureStderr();
    BusMapSingleton::report(BusMapSingleton::eventExitRequested, "bye");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(BusMapEvents, FirstAcceptingHandlerTakesWarnings)
{
    // The handlers are asked in the order they were constructed, so the declaration order matters
    // here.
    RecordingMapHandler taker(true);
    RecordingMapHandler later(true);
    testing::internal::CaptureStderr();
    BusMapSingleton::report(BusMapSingleton::eventWarning, "w\n");
    BusMapSingleton::report(BusMapSingleton::eventDiscover, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // 5 is the warning and 0 the discovery. The warning stops at the first handler that accepts
    // it, while the discovery reaches both even though the first one accepts.
    EXPECT_EQ(taker.events, (std::vector<uint32_t>{5, 0}));
    EXPECT_EQ(later.events, (std::vector<uint32_t>{0}));
    testing::internal::CaptureStderr();
    BusMapSingleton::report(BusMapSingleton::eventError, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(BusMapEvents, UnacceptedErrorIsPrinted)
{
    testing::internal::CaptureStderr();
    BusMapSingleton::report(BusMapSingleton::eventError, nullptr);
    BusMapSingleton::report(BusMapSingleton::eventError, "bad\n");
    // A null text prints the bare prefix without a line end, so the second message follows on the
    // same line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: ERROR: bad\n");
}

TEST_F(BusMapEvents, ConsolidationDropsNodesWithoutCompleteLinks)
{
    FakeMaster master;
    FakeSlave slave;
    // Its node enters the registry on construction but never gets a link, which makes it the one
    // to be dropped.
    FakeSlave lonely("top.lonely.s");
    master.port.connect(slave.port);
    master.discover();
    BusMapSingleton::report(BusMapSingleton::eventConsolidate, nullptr);
    auto& nodes = BusMapSingleton::instance()->nodes;
    // The remaining nodes keep the order in which they were constructed.
    EXPECT_EQ(nodes, (std::vector<BusNode*>{&master.node, &slave.node}));
}

struct DetailsCase {
    int links;
    const char* expected;
};

void PrintTo(const DetailsCase& c, std::ostream* os) { *os << c.links << " links"; }

class SlaveDetails : public testing::TestWithParam<DetailsCase> {};

TEST_P(SlaveDetails, PrintsSizeAndRanges)
{
    FakeSlave slave;
    slave.node.size = 0x1000;
    // Sized once and never grown, because the node stores the addresses of the elements.
    std::vector<pv::BusLink> links(static_cast<size_t>(GetParam().links));
    for (size_t i = 0; i < links.size(); ++i) {
        // Link 0 covers 0x1000 to 0x2000 and link 1 covers 0x2000 to 0x3000; both numbers are
        // printed as stored.
        links[i].base = 0x1000 * (i + 1);
        links[i].end = 0x1000 * (i + 2);
        slave.node.walk().upstream.push_back(&links[i]);
    }
    std::ostringstream out;
    // Base and fill character are set to unusual values, so the checks below show that
    // printDetails puts them back.
    out << std::hex;
    out.fill('*');
    slave.node.printDetails(out);
    EXPECT_EQ(out.str(), GetParam().expected);
    EXPECT_EQ(out.fill(), '*');
    EXPECT_TRUE((out.flags() & std::ios_base::hex) != 0);
    // The links are destroyed before the slave, being declared after it, so its node must let go
    // of their addresses first.
    slave.node.walk().upstream.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Links, SlaveDetails,
    testing::Values(DetailsCase{0, "size = 0x0000000000001000"},
                    DetailsCase{1, "size = 0x0000000000001000\nRange = [0x0000000000001000, 0x0000000000002000]"},
                    DetailsCase{2, "size = 0x0000000000001000\nLink-0: Range = [0x0000000000001000, 0x0000000000002000]"
                                   "\nLink-1: Range = [0x0000000000002000, 0x0000000000003000]"}));

struct NodeNameCase {
    const char* text;
    bool strip;
    const char* expected;
};

void PrintTo(const NodeNameCase& c, std::ostream* os) { *os << c.text << (c.strip ? " stripped" : ""); }

class NodeName : public testing::TestWithParam<NodeNameCase> {};

TEST_P(NodeName, SetOnceWithOptionalStrip)
{
    BusNode node;
    node.setName(GetParam().text, GetParam().strip);
    EXPECT_STREQ(node.name(), GetParam().expected);
    // The first name stays; a later call changes nothing.
    node.setName("other", false);
    EXPECT_STREQ(node.name(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, NodeName,
                         testing::Values(NodeNameCase{"a.b.c", true, "a.b"}, NodeNameCase{"abc", true, "abc"},
                                         NodeNameCase{"a.b.c", false, "a.b.c"}));

TEST_F(BusTopology, NodeInItsWalkCannotBeNamed)
{
    BusNode node;
    // Stands for a walk in progress. It is set back at the end, before the node is destroyed.
    node.walk().depth = 1;
    node.setName("x", false);
    EXPECT_STREQ(node.name(), "");
    node.walk().depth = 0;
}

TEST_F(BusTopology, DestroyedNodeLeavesItsLinks)
{
    FakeMaster master;
    pv::BusLink* link;
    {
        FakeSlave slave;
        master.port.connect(slave.port);
        link = master.discover();
        // Disconnected while the slave still exists, since its port is a member and goes away with
        // it at the end of the scope.
        master.port.disconnect(slave.port);
    }
    // The link outlives the slave and can still be read; the node's destruction sets its slave to
    // null.
    EXPECT_EQ(link->slave, nullptr);
    EXPECT_EQ(master.node.childCount(), 0u);
    EXPECT_EQ(BusMapSingleton::nodeCount(), 1u);
    EXPECT_EQ(BusMapSingleton::nodeAt(0), &master.node);
}
