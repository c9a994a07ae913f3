#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

// The per-process object registry behind process-singleton handles. Its
// layout is a contract between every module of the process and the shared
// registry library, which all edit the record directly under its lock.

struct ObjectRegistryEntry {
    char name[24]; // at most 23 characters, zero-terminated
    uint64_t size;
    uint64_t references;
    uint64_t object;
};

constexpr size_t OBJECT_REGISTRY_ENTRIES = 680;
constexpr size_t OBJECT_REGISTRY_NAME_MAX = 23;

struct ObjectRegistry {
    // A std::mutex, not recursive, and in the bytes it leaves the thread
    // that holds it for a lookup or a release (0 when none) and an exit
    // asked for inside a construction of that thread.
    alignas(8) unsigned char lockStorage[80];
    uint8_t closed; // never used again once set
    uint64_t count; // used entries, packed from 0
    ObjectRegistryEntry entries[OBJECT_REGISTRY_ENTRIES];

    static constexpr size_t exitRequestOffset = 64;
    static constexpr size_t holderOffset = 72;

    std::mutex& lock() { return *std::launder(reinterpret_cast<std::mutex*>(lockStorage)); }
    // Written only by the holding thread, so a thread reads its own id
    // there only while it holds the lock, whichever module took it.
    uint64_t* holder() { return reinterpret_cast<uint64_t*>(lockStorage + holderOffset); }
    // 0, or the code of the first exit asked for inside a construction
    // while the lock is held, plus exitRequested: the module that took the
    // lock ends the process with it once its construction is over.
    uint64_t* exitRequest() { return reinterpret_cast<uint64_t*>(lockStorage + exitRequestOffset); }
    static constexpr uint64_t exitRequested = uint64_t(1) << 32;

    // The rest of these run with the lock held.

    // The object of `name`, with a reference added; null when absent. A known
    // name with another size is a fatal "type mismatch"; a name whose object
    // is still being constructed is fatal too: only its own construction
    // can ask, every other thread waits for the lock.
    void* find(const char* name, uint64_t size);
    // A fatal "registry full" when every entry is used.
    void add(const char* name, uint64_t size, void* object);
    // As add, with no reference yet: the object is listed while it is being
    // constructed (see find), then built() gives it the creator's reference.
    void addBeingBuilt(const char* name, uint64_t size, void* object);
    void built(void* object);
    // Drops a reference of the entry holding `object`; true when that was the
    // last one (the entry is then removed).
    bool releaseObject(void* object);
};

static_assert(sizeof(std::mutex) <= ObjectRegistry::exitRequestOffset, "lock storage");
static_assert(offsetof(ObjectRegistry, closed) == 80, "closed flag offset");
static_assert(offsetof(ObjectRegistry, count) == 88, "count offset");
static_assert(offsetof(ObjectRegistry, entries) == 96, "entries offset");
static_assert(sizeof(ObjectRegistry) == 0x7fe0, "registry record size");

// Zero-fills `storage` (at least sizeof(ObjectRegistry) bytes) and
// initialises the lock. Inline so the shared library needs no host code.
inline ObjectRegistry* initObjectRegistry(void* storage)
{
    std::memset(storage, 0, sizeof(ObjectRegistry));
    auto* r = static_cast<ObjectRegistry*>(storage);
    new (r->lockStorage) std::mutex();
    return r;
}
