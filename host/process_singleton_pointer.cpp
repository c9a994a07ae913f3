#include "host/process_singleton_pointer.h"

#include "host/bool_text.h"
#include "host/env_vars.h"
#include "host/global_pointer_table.h"
#include "host/object_registry.h"
#include "host/os_utils.h"
#include "host/platform_failure.h"
#include "host/singleton_registry_library.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>

namespace {

// Module-wide state of the shared-table path. Never destroyed: handles of
// other static objects may still release during exit. Recursive, as a
// construction or destruction on this thread may make or drop handles.
std::recursive_mutex& moduleMutex()
{
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}
// Written under moduleMutex(); read without it only to learn whether this
// thread holds that registry's lock already.
std::atomic<ObjectRegistry*> tableRegistry{nullptr};
bool slotRemovalRegistered = false; // guarded by moduleMutex()

// Objects this thread is constructing, innermost last; exitProcess unwinds
// out of them all before the process ends.
thread_local int constructionDepth = 0;

uint64_t thisThread()
{
    return static_cast<uint64_t>(pthread_self());
}

bool heldByThisThread(ObjectRegistry* registry)
{
    return registry != nullptr && __atomic_load_n(registry->holder(), __ATOMIC_RELAXED) == thisThread();
}

// The registry's lock for one lookup or release. An object's construction
// or destruction runs with it held and may make or drop handles of other
// objects, in this module or another: the thread that holds it goes on
// without taking it again.
class RegistryLock {
public:
    explicit RegistryLock(ObjectRegistry& registry) : registry_(registry)
    {
        if (heldByThisThread(&registry_))
            return;
        registry_.lock().lock();
        __atomic_store_n(registry_.holder(), thisThread(), __ATOMIC_RELAXED);
        taken_ = true;
    }
    ~RegistryLock()
    {
        if (!taken_)
            return;
        __atomic_store_n(registry_.holder(), 0, __ATOMIC_RELAXED);
        registry_.lock().unlock();
    }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

private:
    ObjectRegistry& registry_;
    bool taken_ = false;
};

} // namespace

namespace ProcessSingleton {
namespace detail {

// Named, not local to this file: an exit requested inside a construction
// of another module (with its own copy of this code) passes through this
// module's constructions, and their handlers must know it by its name.
struct ExitRequest {
    int code;
};

} // namespace detail
} // namespace ProcessSingleton

namespace {

using ProcessSingleton::detail::ExitRequest;

void removeSlotAtExit()
{
    removeOwnProcessSlot();
}

void checkName(const char* name)
{
    // Longer names would be stored cut and never found again, piling up one
    // entry per lookup.
    if (name == nullptr || std::strlen(name) > OBJECT_REGISTRY_NAME_MAX)
        objectRegistryFatal("name too long");
}

void* newStorage(size_t size)
{
    void* storage = zv::virtualAlloc(size, zv::PROT_CODE_READ_WRITE);
    if (storage == nullptr)
        objectRegistryFatal("out of memory");
    return storage;
}

// Finds this process's registry through the shared table, making it and
// claiming a slot when there is none. Called with the module mutex held.
ObjectRegistry* attachThroughTable()
{
    GlobalPointerTable* table = openGlobalPointerTable();
    ObjectRegistry* registry = nullptr;
    const int own = findOwnProcessSlot(table);
    if (own >= 0) {
        registry = reinterpret_cast<ObjectRegistry*>(table->slots[own].registry);
    } else {
        registry = initObjectRegistry(newStorage(sizeof(ObjectRegistry)));
        claimOwnProcessSlot(table, reinterpret_cast<uint64_t>(registry));
        if (!slotRemovalRegistered) {
            slotRemovalRegistered = true;
            std::atexit(removeSlotAtExit);
        }
    }
    closeGlobalPointerTable(table, false);
    return registry;
}

// Steps shared by both paths, with the registry's lock held.
void findOrCreate(ProcessSingleton::PointerBase& handle, ObjectRegistry& registry, void*& object,
                  const char* name, size_t size)
{
    if (void* found = registry.find(name, size)) {
        object = found;
        return;
    }
    object = newStorage(size);
    ++constructionDepth;
    try {
        handle.createObject();
    } catch (...) {
        --constructionDepth;
        zv::virtualFree(object);
        object = nullptr;
        throw;
    }
    --constructionDepth;
    registry.add(name, size, object);
}

} // namespace

namespace ProcessSingleton {

PointerBase::PointerBase()
{
    std::string use;
    // Read without the environment lock: the handle may be built before it.
    if (!ke::getEnvVar("ZOLVAR_USE_SINGLETON_REGISTRY", use, false) || ke::stringToBool(use)) {
        library_ = new SingletonRegistryLibrary();
        if (!library_->loaded()) {
            delete library_;
            library_ = nullptr;
        }
    }
}

PointerBase::~PointerBase()
{
    delete library_; // the library itself stays loaded
}

void PointerBase::lookup(const char* name, size_t size)
{
    int code = 0;
    try {
        lookupLocked(name, size);
        return;
    } catch (const ExitRequest& request) {
        // An enclosing construction, of this module or another, unwinds
        // further; the outermost one exits once every lock is released.
        if (constructionDepth > 0 || heldByThisThread(registry()))
            throw;
        code = request.code;
    }
    std::exit(code);
}

ObjectRegistry* PointerBase::registry() const
{
    return library_ != nullptr ? library_->registry() : tableRegistry.load();
}

void PointerBase::lookupLocked(const char* name, size_t size)
{
    checkName(name);
    if (library_ != nullptr) {
        ObjectRegistry* registry = library_->registry();
        if (registry == nullptr)
            objectRegistryFatal("no registry from the library");
        RegistryLock lock(*registry);
        findOrCreate(*this, *registry, object_, name, size);
        return;
    }

    // A thread inside a construction (of this module or another) holds the
    // registry already and takes no module mutex: in another module, that
    // mutex's holder may be waiting for the registry.
    ObjectRegistry* held = tableRegistry.load();
    if (heldByThisThread(held) && !held->closed) {
        RegistryLock lock(*held);
        findOrCreate(*this, *held, object_, name, size);
        return;
    }
    std::lock_guard<std::recursive_mutex> moduleLock(moduleMutex());
    for (;;) {
        if (tableRegistry.load() == nullptr)
            tableRegistry.store(attachThroughTable());
        ObjectRegistry* registry = tableRegistry.load();
        RegistryLock lock(*registry);
        if (registry->closed) {
            // Emptied and closed meanwhile: make a new registry and slot.
            tableRegistry.store(nullptr);
            continue;
        }
        findOrCreate(*this, *registry, object_, name, size);
        return;
    }
}

void PointerBase::release(const char* /*name*/, size_t /*size*/)
{
    if (object_ == nullptr)
        return;
    if (library_ != nullptr) {
        ObjectRegistry* registry = library_->registry();
        if (registry == nullptr)
            return;
        RegistryLock lock(*registry);
        if (registry->releaseObject(object_)) {
            destroyObject();
            zv::virtualFree(object_);
        }
        return;
    }

    ObjectRegistry* held = tableRegistry.load();
    if (heldByThisThread(held)) {
        releaseFromTable(*held);
        return;
    }
    std::lock_guard<std::recursive_mutex> moduleLock(moduleMutex());
    if (ObjectRegistry* registry = tableRegistry.load())
        releaseFromTable(*registry);
}

void PointerBase::releaseFromTable(ObjectRegistry& registry)
{
    RegistryLock lock(registry);
    if (registry.releaseObject(object_)) {
        destroyObject();
        zv::virtualFree(object_);
        if (registry.count == 0 && !registry.closed) {
            removeOwnProcessSlot();
            registry.closed = 1;
        }
    }
}

void exitProcess(int code)
{
    if (constructionDepth > 0)
        throw ExitRequest{code};
    std::exit(code);
}

} // namespace ProcessSingleton
