#include "host/process_singleton_registry.h"
#include "host/process_singleton_registry_record.h"

#include "host/critical_section.h"
#include "host/memory_probe.h"
#include "host/text_utils.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr uint64_t recordSize = PROCESS_SINGLETON_REGISTRY_SIZE;
constexpr uint32_t recordVersion = PROCESS_SINGLETON_REGISTRY_VERSION;
constexpr uint32_t recordTag = PROCESS_SINGLETON_REGISTRY_TAG;
using Entry = ProcessSingletonRegistry::Entry;

// Module-local state: one copy in every module that carries this code.
ProcessSingletonRegistry* cachedRegistry = nullptr;
// Never set: a record is never freed, another module may still hold it.
const bool mayFree = false;
// The last record this module used, kept after its cache is cleared: the
// record is deliberately never freed, and this keeps it reachable.
ProcessSingletonRegistry* volatile lastRegistry = nullptr;
// Its address identifies this module as the owner of the entries it registers.
char moduleOwnerTag = 0;
bool detachRegistered = false;

void detachAtExit()
{
    ProcessSingletonRegistry* r = cachedRegistry;
    if (r == nullptr || r->released)
        return;
    lockCriticalSection(&r->lock);
    r->released = 1;
    if (r->references > 0)
        --r->references;
    unlockCriticalSection(&r->lock);
    if (r->references == 0)
        cachedRegistry = nullptr;
}

// Reads the identifying fields of a candidate record without faulting on an
// address that is not mapped in this process.
bool isRegistryRecord(const void* address)
{
    if (reinterpret_cast<uintptr_t>(address) % alignof(ProcessSingletonRegistry) != 0)
        return false;
    struct {
        uint64_t size;
        uint32_t version;
        uint32_t tag;
    } head;
    if (!zv::copyFromOwnMemory(&head, address, sizeof head))
        return false;
    return head.size == recordSize && head.version == recordVersion && head.tag == recordTag;
}

// Every table operation holds the lock and a temporary reference.
ProcessSingletonRegistry* lockAndTake(unsigned references)
{
    ProcessSingletonRegistry* r = getProcessSingletonRegistry();
    lockCriticalSection(&r->lock);
    r->references += references;
    return r;
}

void dropReference(ProcessSingletonRegistry* r)
{
    if (r->references == 0)
        return;
    if (--r->references == 0 && cachedRegistry == r) {
        cachedRegistry = nullptr;
        if (mayFree) {
            deleteCriticalSection(&r->lock);
            delete r;
        }
    }
}

void unlockAndDrop(ProcessSingletonRegistry* r)
{
    if (r->references > 1) {
        --r->references;
        unlockCriticalSection(&r->lock);
        return;
    }
    unlockCriticalSection(&r->lock);
    dropReference(r);
}

} // namespace

ProcessSingletonRegistry* getProcessSingletonRegistry()
{
    if (cachedRegistry != nullptr)
        return cachedRegistry;

    if (!detachRegistered) {
        detachRegistered = true;
        std::atexit(detachAtExit);
    }

    // The registry is the bottom of the host layer: it reads and publishes
    // its variable with the C run time directly. The environment lock is an
    // object of this registry, so it cannot guard this; the first call comes
    // while static objects are constructed, before other threads exist.
    const std::string variable = "ZM_SINGLETON_REGISTRY_" + std::to_string(getpid());
    const char* published = std::getenv(variable.c_str());
    if (published != nullptr) {
        const std::string value = published;
        void* address = nullptr;
        int consumed = 0;
        const int converted = std::sscanf(value.c_str(), "%p%n", &address, &consumed);
        if (converted != 1 || consumed != static_cast<int>(value.size()) || address == nullptr) {
            // One whole line, the value echoed: whatever the variable holds
            // cannot end the line early or run into the next message.
            std::fprintf(stderr, "ERROR: Invalid environment var %s value: %s\n", variable.c_str(),
                         zv::echoText(value).c_str());
            std::fflush(stderr);
            std::exit(1);
        }
        if (isRegistryRecord(address)) {
            auto* r = static_cast<ProcessSingletonRegistry*>(address);
            cachedRegistry = r;
            lastRegistry = r;
            lockCriticalSection(&r->lock);
            ++r->references;
            unlockCriticalSection(&r->lock);
            return r;
        }
        // Not a record (stale value, e.g. inherited across exec): replace it.
    }

    auto* r = new ProcessSingletonRegistry{recordSize, recordVersion, recordTag, 1, 0, {}, {}, 0};
    newCriticalSection(&r->lock);
    cachedRegistry = r;
    lastRegistry = r;

    std::ostringstream text;
    text << static_cast<const void*>(r);
    setenv(variable.c_str(), text.str().c_str(), 1);
    return r;
}

void* lookupProcessSingleton(const std::string& name, bool addReference)
{
    ProcessSingletonRegistry* r = lockAndTake(1);
    void* object = nullptr;
    auto it = r->entries.find(name);
    if (it != r->entries.end()) {
        if (addReference)
            ++it->second.references;
        object = it->second.object;
    }
    unlockAndDrop(r);
    return object;
}

void registerProcessSingleton(const std::string& name, void* object)
{
    // The temporary reference and the one the entry keeps.
    ProcessSingletonRegistry* r = lockAndTake(2);
    auto it = r->entries.find(name);
    if (it != r->entries.end()) {
        // The replaced entry's kept reference goes with it.
        if (r->references > 1)
            --r->references;
        it->second = Entry{object, &moduleOwnerTag, 1};
    } else {
        r->entries.emplace(name, Entry{object, &moduleOwnerTag, 1});
    }
    unlockAndDrop(r);
}

bool releaseProcessSingleton(const std::string& name)
{
    ProcessSingletonRegistry* r = lockAndTake(1);
    bool last = false;
    auto it = r->entries.find(name);
    if (it != r->entries.end()) {
        if (it->second.references > 0)
            --it->second.references;
        if (it->second.references == 0) {
            last = it->second.ownerTag == &moduleOwnerTag;
            r->entries.erase(it);
            dropReference(r); // the reference the registration kept
        }
    }
    unlockAndDrop(r);
    return last;
}

void* obtainProcessSingleton(const std::string& name, void* (*create)())
{
    void* object = lookupProcessSingleton(name, true);
    if (object == nullptr) {
        object = create();
        registerProcessSingleton(name, object);
    }
    return object;
}
