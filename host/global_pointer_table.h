#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A table in named shared memory, one per user, in which every process that
// uses process singletons without the shared registry library keeps one slot:
// its id, its creation time and the address of its object registry. The
// address means something only in its own process; the table just lets the
// separately loaded modules of one process meet. Slots of ended processes
// are purged whenever a process looks for its own.

struct GlobalPointerSlot {
    uint64_t processId;
    uint64_t creationTime;
    uint64_t registry;
};

constexpr size_t GLOBAL_POINTER_SLOTS = 679;

struct GlobalPointerTable {
    uint64_t magic1;
    uint64_t magic2;
    uint64_t tableSize;
    uint64_t registrySize;
    uint64_t mutexHandle; // the holder's process id; 0 when nobody holds the table
    uint64_t slotCount;
    GlobalPointerSlot slots[GLOBAL_POINTER_SLOTS];
    uint8_t reserved[16];
    uint64_t mappingHandle; // the holder's view address; 0 when nobody holds the table
};

static_assert(sizeof(GlobalPointerTable) == 0x3ff0, "shared table layout");

// Maps the table with its mutex held. A table left behind by a holder that
// died is repaired.
GlobalPointerTable* openGlobalPointerTable();
// Clears the holder fields, unmaps the view when `unmap` is set, and
// releases the mutex.
void closeGlobalPointerTable(GlobalPointerTable* table, bool unmap);
// Purges slots of ended processes; the index of this process's slot or -1.
int findOwnProcessSlot(GlobalPointerTable* table);
// Adds this process's slot (the table must be held). A full table ends the
// process with a fatal error.
void claimOwnProcessSlot(GlobalPointerTable* table, uint64_t registryAddress);
// Opens the table, removes this process's slot if any, closes with unmapping.
void removeOwnProcessSlot();

// The names in use: "ZM_GLB_ObjectRegistry" + user, and the same + "_lk".
std::string globalPointerTableName();
std::string globalPointerMutexName();
// Replaces the user part of both names in this module (empty: the real user).
// Tests use it so that parallel runs do not share a table.
void overrideGlobalPointerTableUser(const std::string& user);
