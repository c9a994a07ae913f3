#pragma once

#include "host/global_pointer_table.h"
#include "host/named_mutex.h"
#include "host/shared_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace velmora_test {

// The user part of the shared table's names for this test process.
inline std::string uniqueTableUser()
{
    return "velmora_test_" + std::to_string(getppid()) + "_" + std::to_string(getpid());
}

inline void removeTestTable()
{
    removeSharedMemory(globalPointerTableName());
    removeNamedMutex(globalPointerMutexName());
}

// Gives this test process a shared table of its own, so parallel test runs do
// not meet, and removes it at exit. Call before the first lookup: the removal
// is then registered before, and so runs after, the slot removal at exit.
inline void useUniqueGlobalPointerTable()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    overrideGlobalPointerTableUser(uniqueTableUser());
    std::atexit(removeTestTable);
}

} // namespace velmora_test
