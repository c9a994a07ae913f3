#pragma once

#include <exception>
#include <string>

// Every read and change of an environment variable goes through here, under
// the process-wide EnvMutex, so that modules loaded into the process do not
// race on the C run time's environment. (The singleton registry, which holds
// EnvMutex, reads and publishes its own variable directly.)
class ZMEnvironmentVariables {
public:
    // The value (possibly empty); throws ke::EnVarNotPresent when unset.
    static std::string get_env(const char* name);
    // Lets a failure to obtain the lock propagate.
    static bool is_env_present(const char* name);
    // The same, answering false instead of propagating any exception.
    static bool is_env_present_guarded(const char* name) noexcept;
    // `value` must not be empty (an empty value would remove the variable).
    static bool set_env_nonempty(const char* name, const char* value);
    static bool unset_env(const char* name);
};

namespace ke {

class EnVarNotPresent : public std::exception {
public:
    const char* what() const noexcept override;
};

// Copies the variable into `out` and answers true when it is set; leaves
// `out` unchanged and answers false otherwise. Pass `lock` false only from
// the singleton registry's loading and set-up, which run before the lock
// exists.
bool getEnvVar(const std::string& name, std::string& out, bool lock);

} // namespace ke
