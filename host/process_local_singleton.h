#pragma once

#include "host/process_singleton_registry.h"

// A module's handle on a process-wide object of type T, shared through the
// per-process singleton registry under a literal key such as
// "class ke::NullPort". Define one in static storage: it attaches while
// static objects are constructed and releases its reference at exit. The
// object itself is never destroyed (another module may still use it).
template <class T>
class ProcessLocalSingleton {
public:
    // `key` must be a literal (it is kept, not copied).
    explicit ProcessLocalSingleton(const char* key) : key_(key) { get(); }
    ~ProcessLocalSingleton()
    {
        if (object_ != nullptr)
            releaseProcessSingleton(key_);
    }

    ProcessLocalSingleton(const ProcessLocalSingleton&) = delete;
    ProcessLocalSingleton& operator=(const ProcessLocalSingleton&) = delete;

    // The shared object; looked up (or created) on first need.
    T* get()
    {
        if (object_ == nullptr)
            object_ = static_cast<T*>(obtainProcessSingleton(key_, &create));
        return object_;
    }
    T* operator->() { return get(); }
    T& operator*() { return *get(); }

private:
    static void* create() { return new T(); }

    const char* key_;
    T* object_ = nullptr;
};
