#pragma once

struct ObjectRegistry;

// The shared registry library, libqor_singleton_registry.so, which hands out
// one object registry per process through its entry point
// qor_getSingletonRegistry. ZOLVAR_SINGLETON_REGISTRY names another path.
// Once loading fails in a module it is not tried again there, so the
// warning shows once per module.
class SingletonRegistryLibrary {
public:
    SingletonRegistryLibrary();

    bool loaded() const { return loaded_; }
    // The process's registry; only when loaded.
    ObjectRegistry* registry() const;

private:
    using Entry = ObjectRegistry* (*)();

    Entry entry_ = nullptr;
    void* module_ = nullptr; // never unloaded
    bool loaded_ = false;
};
