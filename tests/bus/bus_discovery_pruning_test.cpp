// Pruning of the registry's node list after discovery: nodes that
// discovered nothing and were discovered by nobody leave the list (they
// stay alive); the others keep their order.

#include "bus/bus_map_singleton.h"
#include "tests/bus/topology_fakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<pv::BusNode*> listed()
{
    std::vector<pv::BusNode*> nodes;
    for (uint32_t i = 0; i < pv::BusMapSingleton::nodeCount(); ++i)
        nodes.push_back(pv::BusMapSingleton::nodeAt(i));
    return nodes;
}

TEST(BusDiscoveryPruning, UnconnectedMasterGoesAndAChildWithoutChildrenStays)
{
    bustest::FakeMaster connected;
    bustest::FakeMaster lonely;
    bustest::FakeSlave slave;
    connected.port.connect(slave.port);
    connected.discover();
    lonely.discover(); // its port is bound to nothing
    ASSERT_EQ(connected.node.childCount(), 1u);
    EXPECT_EQ(slave.node.childCount(), 0u);
    pv::BusMapSingleton::report(pv::BusMapSingleton::eventConsolidate, nullptr);
    EXPECT_EQ(listed(), (std::vector<pv::BusNode*>{&connected.node, &slave.node}));
    EXPECT_STREQ(lonely.node.name(), ""); // still alive, only off the list
}

TEST(BusDiscoveryPruning, AnEmptyListStaysEmpty)
{
    std::vector<pv::BusNode*> nodes;
    pv::BusMapSingleton::prune(nodes);
    EXPECT_TRUE(nodes.empty());
}

} // namespace
