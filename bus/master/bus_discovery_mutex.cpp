/*
 * Hands every caller the one BusDiscoveryMutex that a ProcessLocalSingleton keeps under a fixed
 * name.
 */
#include "bus/master/bus_discovery_mutex.h"

#include "host/process_local_singleton.h"

BusDiscoveryMutex& BusDiscoveryMutex::instance()
{
    static ProcessLocalSingleton<BusDiscoveryMutex> shared("class BusDiscoveryMutex");
    return *shared;
}
