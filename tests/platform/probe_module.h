#pragma once

#include "host/library_loader.h"
#include "tests/host/scratch_path.h"
#include "tests/platform/shared_probe.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace velmora_test {

// A freshly loaded copy of the probe module: the file is copied first, so
// every load gets module state of its own even within one process.
class ProbeModule {
public:
    ProbeModule()
    {
        static int serial = 0;
        std::string dir;
        zv::getExecutableDirectory(dir);
        const std::string source = dir + "libvelmora_singleton_probe.so";
        const std::string copy = hosttest::scratchPath("velmora_probe_" + std::to_string(serial++) + ".so");
        {
            std::ifstream in(source, std::ios::binary);
            std::ofstream out(copy, std::ios::binary);
            out << in.rdbuf();
        }
        // A load that ends the process (the death tests) still removes the copy.
        pendingCopy() = copy;
        static const bool cleanupRegistered = std::atexit(removePendingCopy) == 0;
        (void)cleanupRegistered;
        handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        removePendingCopy();
        if (handle_ == nullptr)
            throw std::runtime_error(std::string("cannot load the probe module: ") + dlerror());
    }

    template <class F>
    F* fn(const char* name) const
    {
        return reinterpret_cast<F*>(dlsym(handle_, name));
    }

    void setTableUser(const std::string& u) const { fn<void(const char*)>("probe_setTableUser")(u.c_str()); }
    void* registry() const { return fn<void*()>("probe_registry")(); }
    void* envMutex() const { return fn<void*()>("probe_envMutex")(); }
    void* lookup(const char* n, bool add) const { return fn<void*(const char*, bool)>("probe_lookup")(n, add); }
    void registerObject(const char* n, void* o) const { fn<void(const char*, void*)>("probe_register")(n, o); }
    bool release(const char* n) const { return fn<bool(const char*)>("probe_release")(n); }
    SharedProbe* acquireShared() const { return fn<SharedProbe*()>("probe_acquireShared")(); }
    void releaseShared() const { fn<void()>("probe_releaseShared")(); }
    // Builds an object of the module whose construction ends the process.
    void acquireExiting(int code) const { fn<void(int)>("probe_acquireExiting")(code); }

private:
    static std::string& pendingCopy()
    {
        static std::string* path = new std::string;
        return *path;
    }
    static void removePendingCopy()
    {
        if (!pendingCopy().empty())
            unlink(pendingCopy().c_str());
        pendingCopy().clear();
    }

    void* handle_; // never closed: the module's exit routines stay registered
};

} // namespace velmora_test
