#include "host/object_registry.h"

#include "host/platform_failure.h"

#include <string>

namespace {

ObjectRegistryEntry* entryOf(ObjectRegistry& registry, void* object)
{
    const uint64_t address = reinterpret_cast<uint64_t>(object);
    for (uint64_t i = 0; i < registry.count && i < OBJECT_REGISTRY_ENTRIES; ++i)
        if (registry.entries[i].object == address)
            return &registry.entries[i];
    return nullptr;
}

} // namespace

void* ObjectRegistry::find(const char* name, uint64_t size)
{
    for (uint64_t i = 0; i < count && i < OBJECT_REGISTRY_ENTRIES; ++i) {
        ObjectRegistryEntry& e = entries[i];
        if (std::strncmp(e.name, name, sizeof e.name) != 0)
            continue;
        // Listed while constructed: without this it would be constructed
        // again inside itself, until the stack overflows.
        if (e.references == 0)
            objectRegistryFatal((std::string(e.name) + " asks for itself while it is being constructed").c_str());
        if (e.size != size)
            objectRegistryFatal("type mismatch");
        ++e.references;
        return reinterpret_cast<void*>(e.object);
    }
    return nullptr;
}

void ObjectRegistry::add(const char* name, uint64_t size, void* object)
{
    if (count >= OBJECT_REGISTRY_ENTRIES)
        objectRegistryFatal("registry full");
    ObjectRegistryEntry& e = entries[count];
    std::memset(e.name, 0, sizeof e.name);
    std::strncpy(e.name, name, OBJECT_REGISTRY_NAME_MAX);
    e.size = size;
    e.references = 1;
    e.object = reinterpret_cast<uint64_t>(object);
    ++count;
}

void ObjectRegistry::addBeingBuilt(const char* name, uint64_t size, void* object)
{
    add(name, size, object);
    entries[count - 1].references = 0;
}

void ObjectRegistry::built(void* object)
{
    if (ObjectRegistryEntry* e = entryOf(*this, object))
        e->references = 1;
}

bool ObjectRegistry::releaseObject(void* object)
{
    ObjectRegistryEntry* e = entryOf(*this, object);
    if (e == nullptr)
        return false;
    if (e->references > 0)
        --e->references;
    if (e->references > 0)
        return false;
    --count;
    if (e != &entries[count])
        *e = entries[count];
    std::memset(&entries[count], 0, sizeof entries[count]);
    return true;
}
