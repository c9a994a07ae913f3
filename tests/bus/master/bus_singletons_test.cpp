#include <gtest/gtest.h>

#include "bus/bus_map_singleton.h"
#include "bus/master/bus_discovery_mutex.h"
#include "host/process_singleton_registry.h"

namespace {

void* mustNotCreate()
{
    ADD_FAILURE() << "a second module created the object again";
    return nullptr;
}

} // namespace

// Another module of the process asks the registry by name, as this one did
// at start-up: it finds the objects made here and creates neither.
TEST(BusSingletons, ASecondModuleFindsBothByName)
{
    void* map = lookupProcessSingleton("class pv::BusMapSingleton", false);
    void* mutex = lookupProcessSingleton("class BusDiscoveryMutex", false);
    ASSERT_NE(nullptr, map);
    ASSERT_NE(nullptr, mutex);
    EXPECT_EQ(map, obtainProcessSingleton("class pv::BusMapSingleton", &mustNotCreate));
    EXPECT_EQ(mutex, obtainProcessSingleton("class BusDiscoveryMutex", &mustNotCreate));
    releaseProcessSingleton("class pv::BusMapSingleton");
    releaseProcessSingleton("class BusDiscoveryMutex");
    EXPECT_EQ(map, pv::BusMapSingleton::instance());
    EXPECT_EQ(mutex, &BusDiscoveryMutex::instance());
}
