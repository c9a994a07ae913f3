#include "host/object_registry.h"

#include "host/platform_failure.h"

void* ObjectRegistry::find(const char* name, uint64_t size)
{
    for (uint64_t i = 0; i < count && i < OBJECT_REGISTRY_ENTRIES; ++i) {
        ObjectRegistryEntry& e = entries[i];
        if (std::strncmp(e.name, name, sizeof e.name) != 0)
            continue;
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

bool ObjectRegistry::releaseObject(void* object)
{
    const uint64_t address = reinterpret_cast<uint64_t>(object);
    for (uint64_t i = 0; i < count && i < OBJECT_REGISTRY_ENTRIES; ++i) {
        ObjectRegistryEntry& e = entries[i];
        if (e.object != address)
            continue;
        if (e.references > 0)
            --e.references;
        if (e.references > 0)
            return false;
        --count;
        if (i != count)
            e = entries[count];
        std::memset(&entries[count], 0, sizeof entries[count]);
        return true;
    }
    return false;
}
