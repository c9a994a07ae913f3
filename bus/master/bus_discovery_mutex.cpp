#include "bus/master/bus_discovery_mutex.h"

#include "host/process_local_singleton.h"

BusDiscoveryMutex& BusDiscoveryMutex::instance()
{
    static ProcessLocalSingleton<BusDiscoveryMutex> shared("class BusDiscoveryMutex");
    return *shared;
}

namespace {
// The module attaches while its static objects are built, so that the lock
// is shared with every other module from the start.
BusDiscoveryMutex& attached = BusDiscoveryMutex::instance();
} // namespace
