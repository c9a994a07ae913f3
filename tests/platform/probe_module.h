#pragma once

#include "host/library_loader.h"
#include "tests/host/program_folder.h"
#include "tests/platform/shared_probe.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace velmora_test {

// A freshly loaded copy of the probe module: the file is copied first, so
// every load gets module state of its own even within one process. The
// copy goes into a folder of its own where programs may run (the temporary
// folder may be mounted noexec); where none does, nothing is loaded and
// unavailable() says why, for the case to skip (ProbeModuleTest).
class ProbeModule {
public:
    ProbeModule()
    {
        static int serial = 0;
        std::string dir;
        zv::getExecutableDirectory(dir);
        const std::string source = dir + "libvelmora_singleton_probe.so";
        const hosttest::ProgramFolder folder("velmora_probe");
        unavailable_ = folder.unavailable();
        if (!unavailable_.empty())
            return;
        std::string error;
        const std::string copy = folder.copyIn(source, error, "velmora_probe_" + std::to_string(serial++) + ".so");
        if (copy.empty())
            throw std::runtime_error(error);
        // A load that ends the process (the death tests) still removes the
        // copy and its folder.
        pendingCopy() = copy;
        static const bool cleanupRegistered = std::atexit(removePendingCopy) == 0;
        (void)cleanupRegistered;
        handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        removePendingCopy();
        if (handle_ == nullptr)
            throw std::runtime_error(std::string("cannot load the probe module: ") + dlerror());
    }

    // Why no copy was loaded, "" once it is.
    const std::string& unavailable() const { return unavailable_; }
    // The same before any is made.
    static std::string unavailableHere() { return hosttest::ProgramFolder("velmora_probe").unavailable(); }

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
        const std::string& copy = pendingCopy();
        if (!copy.empty()) {
            unlink(copy.c_str());
            rmdir(copy.substr(0, copy.rfind('/')).c_str());
        }
        pendingCopy().clear();
    }

    std::string unavailable_;
    void* handle_ = nullptr; // never closed: the module's exit routines stay registered
};

// The cases that load the probe module, skipped where none can be.
class ProbeModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = ProbeModule::unavailableHere();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
    }
};

} // namespace velmora_test
