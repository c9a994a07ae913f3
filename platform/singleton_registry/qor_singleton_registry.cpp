#include "host/object_registry.h"

namespace {

// Static storage, built on first call and never destroyed: handles release
// their objects during exit, possibly after this library's destructors ran.
alignas(ObjectRegistry) unsigned char storage[sizeof(ObjectRegistry)];

ObjectRegistry* processRegistry()
{
    static ObjectRegistry* registry = initObjectRegistry(storage);
    return registry;
}

} // namespace

extern "C" __attribute__((visibility("default"))) ObjectRegistry* qor_getSingletonRegistry()
{
    return processRegistry();
}
