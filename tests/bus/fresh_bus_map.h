#pragma once
// The bus topology registry is process-wide and never destroyed: the links
// and placeholders of every walk, the walks in progress, the denied events
// and the once-only discovery flag stay for the cases after the one that
// made them. Cases that look at the registry start from a fresh one and
// leave one behind: what no live node refers to any more goes, and the
// flags and lists of the walk are cleared. Live nodes and handlers keep
// their entries (they leave on their own).

#include "bus/bus_link.h"
#include "bus/bus_map_singleton.h"
#include "bus/bus_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace bustest {

inline void resetBusMap()
{
    pv::BusMapSingleton& map = *pv::BusMapSingleton::instance();
    // The placeholders are the registry's own nodes; each leaves its links
    // and the node list as it goes.
    std::vector<pv::BusNode*> placeholders;
    placeholders.swap(map.placeholders);
    for (pv::BusNode* node : placeholders)
        delete node;
    std::vector<pv::BusLink*>& links = map.links;
    links.erase(std::remove_if(links.begin(), links.end(),
                               [](pv::BusLink* link) {
                                   if (link->master != nullptr || link->slave != nullptr)
                                       return false;
                                   delete link;
                                   return true;
                               }),
                links.end());
    map.walkStack.clear();
    map.expectHop = 0;
    map.fullDiscoveryDone = 0;
    map.denied.clear();
}

// The fixture of such cases.
class FreshBusMap : public testing::Test {
protected:
    void SetUp() override { resetBusMap(); }
    void TearDown() override { resetBusMap(); }
};

} // namespace bustest
