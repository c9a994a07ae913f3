#include "host/process_singleton_pointer.h"

#include "host/bool_text.h"
#include "host/env_vars.h"
#include "host/global_pointer_table.h"
#include "host/object_registry.h"
#include "host/os_utils.h"
#include "host/platform_failure.h"
#include "host/run_ending.h"
#include "host/singleton_registry_library.h"

#include <unistd.h>

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <pthread.h>

namespace {

// Module-wide state of the shared-table path. Never destroyed: handles of
// other static objects may still release during exit. The mutex serialises
// this module's attach and is never held while waiting for a registry's
// lock: a thread constructing an object holds that lock and may need this
// module's attach for a handle of its own.
std::recursive_mutex& moduleMutex()
{
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}
// Written under moduleMutex() by the attach and cleared once found closed;
// a handle's object is always in the registry cached here.
std::atomic<ObjectRegistry*> tableRegistry{nullptr};
bool slotRemovalRegistered = false; // guarded by moduleMutex()

// Objects this thread is constructing in this module, and the registry of
// the innermost one: an exit asked for inside is recorded there.
thread_local int constructionDepth = 0;
thread_local ObjectRegistry* constructingIn = nullptr;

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

    // The exit asked for inside a construction under this lock, taken out
    // of the record; only the thread's outermost hold, the one that took
    // the lock, answers it.
    std::optional<int> takeExitRequest()
    {
        const uint64_t request = *registry_.exitRequest();
        if (!taken_ || request == 0)
            return std::nullopt;
        *registry_.exitRequest() = 0;
        return static_cast<int>(static_cast<uint32_t>(request));
    }

private:
    ObjectRegistry& registry_;
    bool taken_ = false;
};

// Runs a lookup's or a release's step under `lock`. When an exit was asked
// for inside it, the outermost hold answers its code, whether the step
// returned or threw (whatever the code between the request and here made of
// the request's exception); the process then ends once the lock is free.
template <class Step>
std::optional<int> underLock(RegistryLock& lock, Step step)
{
    try {
        step();
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        const std::optional<int> code = lock.takeExitRequest();
        if (!code)
            throw;
        return code;
    }
    return lock.takeExitRequest();
}

} // namespace

namespace ProcessSingleton {
namespace detail {

// What leaves a construction in which an exit was asked for. Nothing
// catches it by its type: the outermost construction ends the process on
// the registry's record of the request, whatever became of the exception.
struct ExitRequest {
    int code;
};

} // namespace detail
} // namespace ProcessSingleton

namespace {

using ProcessSingleton::detail::ExitRequest;

// The first exit asked for on this thread inside a construction of this
// module, for the terminate handler below.
thread_local bool exitAsked = false;
thread_local int exitAskedCode = 0;
std::atomic<std::terminate_handler> previousTerminate{nullptr};

// An exit request cannot leave a noexcept function: the run time calls
// std::terminate there, still inside the construction. The process was
// ending anyway, so it ends with the code asked for; this thread keeps the
// registry's lock, and its exit-time releases go on without taking it.
[[noreturn]] void endWithTheAskedExit()
{
    if (exitAsked) {
        exitAsked = false;
        std::exit(exitAskedCode);
    }
    if (std::terminate_handler previous = previousTerminate.load())
        previous();
    std::abort();
}

void endOnTerminateWith(int code)
{
    if (!exitAsked) {
        exitAsked = true;
        exitAskedCode = code;
    }
    static std::once_flag installed;
    std::call_once(installed, [] { previousTerminate.store(std::set_terminate(endWithTheAskedExit)); });
}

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

// This module's registry on the shared-table path, attached on first need.
// The module mutex is let go before the caller waits for the registry.
ObjectRegistry* attachedRegistry()
{
    if (ObjectRegistry* cached = tableRegistry.load())
        return cached;
    std::lock_guard<std::recursive_mutex> moduleLock(moduleMutex());
    ObjectRegistry* registry = tableRegistry.load();
    if (registry == nullptr) {
        registry = attachThroughTable();
        tableRegistry.store(registry);
    }
    return registry;
}

// A registry found closed (emptied meanwhile) is not attached again; the
// next attach makes a new registry and slot.
void forgetClosed(ObjectRegistry* registry)
{
    tableRegistry.compare_exchange_strong(registry, nullptr);
}

// The objects this thread constructs nest; each knows the registry it is
// made in and the one around it.
class ConstructionScope {
public:
    explicit ConstructionScope(ObjectRegistry& registry) : enclosing_(constructingIn)
    {
        constructingIn = &registry;
        ++constructionDepth;
    }
    ~ConstructionScope()
    {
        --constructionDepth;
        constructingIn = enclosing_;
    }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

private:
    ObjectRegistry* const enclosing_;
};

// Steps shared by both paths, with the registry's lock held. The new object
// is listed while it is constructed, so that a lookup of its name from
// inside is known for what it is, and so that releases inside never find
// the registry empty.
void findOrCreate(ProcessSingleton::PointerBase& handle, ObjectRegistry& registry, void*& object,
                  const char* name, size_t size)
{
    if (void* found = registry.find(name, size)) {
        object = found;
        return;
    }
    object = newStorage(size);
    registry.addBeingBuilt(name, size, object);
    try {
        const ConstructionScope scope(registry);
        handle.createObject();
    } catch (...) {
        registry.releaseObject(object);
        zv::virtualFree(object);
        object = nullptr;
        throw;
    }
    registry.built(object);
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
    // Every lock of this lookup is free again when an exit asked for inside
    // ends the process here.
    if (const std::optional<int> code = lookupLocked(name, size))
        std::exit(*code);
}

std::optional<int> PointerBase::lookupLocked(const char* name, size_t size)
{
    checkName(name);
    const auto step = [&](ObjectRegistry& registry) { findOrCreate(*this, registry, object_, name, size); };
    if (library_ != nullptr) {
        ObjectRegistry* registry = library_->registry();
        if (registry == nullptr)
            objectRegistryFatal("no registry from the library");
        RegistryLock lock(*registry);
        return underLock(lock, [&] { step(*registry); });
    }
    for (;;) {
        ObjectRegistry* registry = attachedRegistry();
        RegistryLock lock(*registry);
        if (registry->closed) {
            forgetClosed(registry);
            continue;
        }
        return underLock(lock, [&] { step(*registry); });
    }
}

void PointerBase::release(const char* /*name*/, size_t /*size*/)
{
    if (object_ == nullptr)
        return;
    ObjectRegistry* registry = library_ != nullptr ? library_->registry() : tableRegistry.load();
    if (registry == nullptr)
        return;
    std::optional<int> code;
    {
        RegistryLock lock(*registry);
        code = underLock(lock, [&] { releaseFrom(*registry); });
    }
    if (code)
        std::exit(*code);
}

void PointerBase::releaseFrom(ObjectRegistry& registry)
{
    if (!registry.releaseObject(object_))
        return;
    destroyObject();
    zv::virtualFree(object_);
    if (library_ == nullptr && registry.count == 0 && !registry.closed) {
        removeOwnProcessSlot();
        registry.closed = 1;
    }
}

void exitProcess(int asked)
{
    // After an end signal the code tells of it, as at the program's end.
    const int code = zv::exitCodeAtRunEnd(asked);
    ObjectRegistry* const registry = constructingIn;
    if (constructionDepth == 0 || registry == nullptr)
        std::exit(code);
    // Recorded first, so that the outermost construction ends the process
    // whatever the code in between does with the exception.
    uint64_t* request = registry->exitRequest();
    if (*request == 0)
        *request = ObjectRegistry::exitRequested | static_cast<uint32_t>(code);
    endOnTerminateWith(code);
    throw ExitRequest{code};
}

} // namespace ProcessSingleton
