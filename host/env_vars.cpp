/*
 * Reads and changes the C environment under one EnvMutex, which envMutex() obtains from the
 * singleton registry on first use and then remembers. The ZMEnvironmentVariables methods hold it
 * through a labelled lock, while getEnvVar enters it directly, or not at all when `lock` is false.
 * A static object makes the first call during start-up and releases the registry reference at
 * exit.
 */
#include "host/env_vars.h"

#include "host/env_mutex.h"
#include "host/named_critical_section_lock.h"
#include "host/process_singleton_registry.h"

#include <cstdlib>

namespace {

const char envMutexKey[] = "class EnvMutex";

// Set to null before any constructor runs, so static objects in other sources may call envMutex()
// ahead of envMutexAttachment.
EnvMutex* envMutexHandle = nullptr;

void* createEnvMutex()
{
    return new EnvMutex();
}

// Attaches while static objects are constructed and drops the reference at exit.
struct EnvMutexAttachment {
    EnvMutexAttachment() { envMutex(); }
    ~EnvMutexAttachment()
    {
        if (envMutexHandle != nullptr)
            releaseProcessSingleton(envMutexKey);
        // The object stays: other modules and late exit code may still lock it.
    }
} envMutexAttachment;

} // namespace

EnvMutex* envMutex()
{
    if (envMutexHandle == nullptr)
        envMutexHandle = static_cast<EnvMutex*>(obtainProcessSingleton(envMutexKey, &createEnvMutex));
    return envMutexHandle;
}

std::string ZMEnvironmentVariables::get_env(const char* name)
{
    bool present = false;
    std::string value;
    {
        NamedCriticalSectionLock lock(&envMutex()->section, "ZMEnvironmentVariables::get_env");
        if (const char* v = std::getenv(name)) {
            present = true;
            // Copied while the lock is held, because a later setenv or unsetenv may invalidate the
            // pointer getenv gave.
            value = v;
        }
    }
    if (!present)
        throw ke::EnVarNotPresent();
    return value;
}

bool ZMEnvironmentVariables::is_env_present(const char* name)
{
    NamedCriticalSectionLock lock(&envMutex()->section, "ZMEnvironmentVariables::is_env_present");
    return std::getenv(name) != nullptr;
}

bool ZMEnvironmentVariables::is_env_present_guarded(const char* name) noexcept
{
    // An exception leaving a noexcept function would end the process; here a lock that cannot be
    // obtained reads as an absent variable.
    try {
        return is_env_present(name);
    } catch (...) {
        return false;
    }
}

bool ZMEnvironmentVariables::set_env_nonempty(const char* name, const char* value)
{
    NamedCriticalSectionLock lock(&envMutex()->section, "ZMEnvironmentVariables::set_env_nonempty");
    // Null and empty both remove the variable, so is_env_present answers false afterwards.
    // Removing one that is not set also succeeds.
    if (value == nullptr || *value == '\0')
        return unsetenv(name) == 0;
    return setenv(name, value, 1) == 0;
}

bool ZMEnvironmentVariables::unset_env(const char* name)
{
    NamedCriticalSectionLock lock(&envMutex()->section, "ZMEnvironmentVariables::unset_env");
    return unsetenv(name) == 0;
}

namespace ke {

const char* EnVarNotPresent::what() const noexcept
{
    return "environment variable not present";
}

bool getEnvVar(const std::string& name, std::string& out, bool lock)
{
    // Entered and left directly: this read carries no lock label.
    struct Guard {
        CriticalSectionHolder* section;
        // Leaves the section on both returns, and also when copying into `out` throws.
        ~Guard()
        {
            if (section != nullptr)
                unlockCriticalSection(section);
        }
    } guard{lock ? &envMutex()->section : nullptr};
    if (guard.section != nullptr)
        lockCriticalSection(guard.section);
    const char* v = std::getenv(name.c_str());
    if (v == nullptr)
        return false;
    out = v;
    return true;
}

} // namespace ke
