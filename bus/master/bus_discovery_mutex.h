#pragma once
// The process-wide lock of the whole-system bus discovery, shared by every
// module under "class BusDiscoveryMutex". Recursive: a discovery walk may
// construct or reset components that ask for it again.

#include <mutex>

class BusDiscoveryMutex {
public:
    static BusDiscoveryMutex& instance();

    std::recursive_mutex lock;
};
