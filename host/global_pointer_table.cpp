#include "host/global_pointer_table.h"

#include "host/named_mutex.h"
#include "host/os_utils.h"
#include "host/platform_failure.h"
#include "host/process_identity.h"
#include "host/shared_memory.h"

#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace {

constexpr uint64_t magicOne = 0x6d2e84c1b39a07f5ull;
constexpr uint64_t magicTwo = ~magicOne;
constexpr uint64_t tableSize = 0x3ff0;
constexpr uint64_t registrySize = 0x7fe0;
const char baseName[] = "ZM_GLB_ObjectRegistry";

static_assert(offsetof(GlobalPointerTable, slots) == 48, "slots offset");
static_assert(offsetof(GlobalPointerTable, mappingHandle) == 16360, "mapping handle offset");
static_assert(magicTwo == 0x92d17b3e4c65f80aull, "second magic");

// This module's hold on the table while it has it open.
NamedMutex* heldMutex = nullptr;
std::string* userOverride = nullptr;

std::string userPart()
{
    if (userOverride != nullptr && !userOverride->empty())
        return *userOverride;
    return currentUserName();
}

size_t mappingSize()
{
    return zv::pageMultiple(tableSize);
}

void removeSlot(GlobalPointerTable* t, uint64_t index)
{
    const uint64_t last = t->slotCount - 1;
    if (index != last)
        t->slots[index] = t->slots[last];
    t->slots[last] = GlobalPointerSlot{0, 0, 0};
    --t->slotCount;
}

} // namespace

std::string globalPointerTableName()
{
    return std::string(baseName) + userPart();
}

std::string globalPointerMutexName()
{
    return std::string(baseName) + userPart() + "_lk";
}

void overrideGlobalPointerTableUser(const std::string& user)
{
    if (userOverride == nullptr)
        userOverride = new std::string; // never freed: exit routines still read it
    *userOverride = user;
}

GlobalPointerTable* openGlobalPointerTable()
{
    bool ownerDied = false;
    NamedMutex* mutex = acquireNamedMutex(globalPointerMutexName(), &ownerDied);
    auto* t = static_cast<GlobalPointerTable*>(mapSharedMemory(globalPointerTableName(), mappingSize()));

    if (t->magic1 != magicOne || t->magic2 != magicTwo) {
        std::memset(reinterpret_cast<char*>(t) + offsetof(GlobalPointerTable, slots), 0,
                    offsetof(GlobalPointerTable, mappingHandle) - offsetof(GlobalPointerTable, slots));
        t->magic1 = magicOne;
        t->magic2 = magicTwo;
        t->tableSize = tableSize;
        t->registrySize = registrySize;
        t->mutexHandle = 0;
        t->slotCount = 0;
        t->mappingHandle = 0;
    }
    if (t->tableSize != tableSize)
        globalPointerFatal("table type mismatch");
    if (t->registrySize != registrySize)
        globalPointerFatal("pointer type mismatch");
    if (t->mappingHandle != 0) {
        // Left by a holder that died with the table open: shared memory
        // outlives it, so repair instead of refusing every later run.
        if (ownerDied || isProcessGone(t->mutexHandle)) {
            t->mutexHandle = 0;
            t->mappingHandle = 0;
        } else {
            globalPointerFatal("unexpected handle in memory");
        }
    }
    // A count beyond the slots can only be damage; keep the walk in bounds.
    if (t->slotCount > GLOBAL_POINTER_SLOTS)
        t->slotCount = GLOBAL_POINTER_SLOTS;

    t->mutexHandle = uint64_t(getpid());
    t->mappingHandle = reinterpret_cast<uint64_t>(t);
    heldMutex = mutex;
    return t;
}

void closeGlobalPointerTable(GlobalPointerTable* table, bool unmap)
{
    table->mutexHandle = 0;
    table->mappingHandle = 0;
    if (unmap)
        unmapSharedMemory(table, mappingSize());
    NamedMutex* mutex = heldMutex;
    heldMutex = nullptr;
    releaseNamedMutex(mutex);
}

int findOwnProcessSlot(GlobalPointerTable* t)
{
    const uint64_t pid = uint64_t(getpid());
    const uint64_t created = processCreationTime();
    uint64_t i = 0;
    while (i < t->slotCount) {
        const GlobalPointerSlot& s = t->slots[i];
        const bool keep = s.processId == pid ? s.creationTime == created
                                             : !isProcessGone(s.processId);
        if (keep)
            ++i;
        else
            removeSlot(t, i); // the moved-in slot is examined next
    }
    for (i = 0; i < t->slotCount; ++i)
        if (t->slots[i].processId == pid)
            return int(i);
    return -1;
}

void claimOwnProcessSlot(GlobalPointerTable* t, uint64_t registryAddress)
{
    if (t->slotCount >= GLOBAL_POINTER_SLOTS)
        globalPointerFatal("table full");
    t->slots[t->slotCount] =
        GlobalPointerSlot{uint64_t(getpid()), processCreationTime(), registryAddress};
    ++t->slotCount;
}

void removeOwnProcessSlot()
{
    GlobalPointerTable* t = openGlobalPointerTable();
    const int own = findOwnProcessSlot(t);
    if (own >= 0)
        removeSlot(t, uint64_t(own));
    closeGlobalPointerTable(t, true);
}
