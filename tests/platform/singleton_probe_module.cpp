// A module with its own copy of the host code, loaded by the cross-module
// tests. Each function runs the host code of this module, not the caller's.

#include "host/env_mutex.h"
#include "host/global_pointer_table.h"
#include "host/process_singleton_pointer.h"
#include "host/process_singleton_registry.h"

#include "tests/platform/shared_probe.h"

#include <mutex>
#include <vector>

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::vector<ProcessSingleton::Pointer<SharedProbe>*>& handles()
{
    static std::vector<ProcessSingleton::Pointer<SharedProbe>*> h;
    return h;
}
// Guards the list only, never a lookup or release: threads of the stress
// tests make and drop handles at once.
std::mutex& handlesLock()
{
    static std::mutex m;
    return m;
}

// An object of this module whose construction ends the process.
int exitCode = 0;
struct ProbeExits {
    ProbeExits() { ProcessSingleton::exitProcess(exitCode); }
    char bytes[8];
};

} // namespace

PROBE_EXPORT void probe_setTableUser(const char* user)
{
    overrideGlobalPointerTableUser(user);
}

PROBE_EXPORT void* probe_registry()
{
    return getProcessSingletonRegistry();
}

PROBE_EXPORT void* probe_envMutex()
{
    return envMutex();
}

PROBE_EXPORT void* probe_lookup(const char* name, bool addReference)
{
    return lookupProcessSingleton(name, addReference);
}

PROBE_EXPORT void probe_register(const char* name, void* object)
{
    registerProcessSingleton(name, object);
}

PROBE_EXPORT bool probe_release(const char* name)
{
    return releaseProcessSingleton(name);
}

PROBE_EXPORT SharedProbe* probe_acquireShared()
{
    auto* handle = new ProcessSingleton::Pointer<SharedProbe>(SharedProbe::name);
    std::lock_guard<std::mutex> lock(handlesLock());
    handles().push_back(handle);
    return handle->get();
}

PROBE_EXPORT void probe_releaseShared()
{
    ProcessSingleton::Pointer<SharedProbe>* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(handlesLock());
        if (handles().empty())
            return;
        handle = handles().back();
        handles().pop_back();
    }
    delete handle;
}

PROBE_EXPORT void probe_acquireExiting(int code)
{
    exitCode = code;
    ProcessSingleton::Pointer<ProbeExits> exits("VelmoraProbeExits");
}
