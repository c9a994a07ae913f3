#include "nerio/support/nerio_platform_utils.h"

#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

namespace nerio {
namespace r0main {

namespace {
// The kernel keeps 15 characters and the terminating zero.
constexpr size_t kThreadNameLength = 15;
} // namespace

uint64_t getEnvU64(const std::string& name, uint64_t defaultValue)
{
    const char* value = std::getenv(name.c_str());
    if (!value)
        return defaultValue;
    return std::strtoull(value, nullptr, 0);
}

uint32_t getProcessId() { return static_cast<uint32_t>(::getpid()); }

void setCurrentThreadName(const std::string& name)
{
    const std::string shortName = name.substr(0, kThreadNameLength);
    pthread_setname_np(pthread_self(), shortName.c_str());
}

} // namespace r0main
} // namespace nerio
