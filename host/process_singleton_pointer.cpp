#include "host/process_singleton_pointer.h"

#include "host/bool_text.h"
#include "host/env_vars.h"
#include "host/global_pointer_table.h"
#include "host/object_registry.h"
#include "host/os_utils.h"
#include "host/platform_failure.h"
#include "host/singleton_registry_library.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Module-wide state of the shared-table path. Never destroyed: handles of
// other static objects may still release during exit.
std::mutex& moduleMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}
ObjectRegistry* tableRegistry = nullptr; // guarded by moduleMutex()
bool slotRemovalRegistered = false;      // guarded by moduleMutex()

// Objects this thread is constructing, innermost last; exitProcess unwinds
// out of them all before the process ends.
thread_local int constructionDepth = 0;

struct ExitRequest {
    int code;
};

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
        // An enclosing construction unwinds further; the outermost one
        // exits once every lock is released.
        if (constructionDepth > 0)
            throw;
        code = request.code;
    }
    std::exit(code);
}

void PointerBase::lookupLocked(const char* name, size_t size)
{
    checkName(name);
    if (library_ != nullptr) {
        ObjectRegistry* registry = library_->registry();
        if (registry == nullptr)
            objectRegistryFatal("no registry from the library");
        std::lock_guard<std::mutex> lock(registry->lock());
        findOrCreate(*this, *registry, object_, name, size);
        return;
    }

    std::lock_guard<std::mutex> moduleLock(moduleMutex());
    for (;;) {
        if (tableRegistry == nullptr)
            tableRegistry = attachThroughTable();
        std::lock_guard<std::mutex> lock(tableRegistry->lock());
        if (tableRegistry->closed) {
            // Emptied and closed meanwhile: make a new registry and slot.
            tableRegistry = nullptr;
            continue;
        }
        findOrCreate(*this, *tableRegistry, object_, name, size);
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
        std::lock_guard<std::mutex> lock(registry->lock());
        if (registry->releaseObject(object_)) {
            destroyObject();
            zv::virtualFree(object_);
        }
        return;
    }

    std::lock_guard<std::mutex> moduleLock(moduleMutex());
    if (tableRegistry == nullptr)
        return;
    std::lock_guard<std::mutex> lock(tableRegistry->lock());
    if (tableRegistry->releaseObject(object_)) {
        destroyObject();
        zv::virtualFree(object_);
        if (tableRegistry->count == 0) {
            removeOwnProcessSlot();
            tableRegistry->closed = 1;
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
